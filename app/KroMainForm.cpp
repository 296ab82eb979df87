/*
 * Joins the dialogs of the program's libraries and runs the main window: a searchable person list
 * on the left, a tabbed card of the chosen person on the right. Opening a family fills FOsoby,
 * which the list's model reads in place; selecting a row leads to PokazOsobe, which refills the
 * card from Db. Commands that change persons or unions refresh the list through OdswiezListe and
 * usually select the person again, which refills the card. FOsoby, FCalaLista, FIndeks and the
 * FStan stamps describe one opened family and are reset together when it changes. PolaczOkna has
 * to run before the window is built, because the constructor enables commands by the functions set
 * there.
 */
#include "app/KroMainForm.h"

#include "analysis/KroDnaForm.h"
#include "analysis/KroDnaLink.h"
#include "app/KroCzekanie.h"
#include "app/KroJezyk.h"
#include "app/KroKartaOsoby.h"
#include "app/KroKlawiaturaForm.h"
#include "app/KroListaOsob.h"
#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "app/KroPoleceniaAnalizy.h"
#include "app/KroPoleceniaArchiwum.h"
#include "app/KroPoleceniaDiagramow.h"
#include "app/KroPoleceniaImportu.h"
#include "app/KroPoleceniaKroku.h"
#include "app/KroPoleceniaMediow.h"
#include "app/KroPoleceniaZapytan.h"
#include "app/KroPoleceniaZrodel.h"
#include "app/KroPoleceniaMiejsc.h"
#include "app/KroPoleceniaPlanow.h"
#include "app/KroPoleceniaPomocy.h"
#include "app/KroPoleceniaRodziny.h"
#include "app/KroPoleceniaWykresow.h"
#include "app/KroProces.h"
#include "app/KroProgram.h"
#include "app/KroSplashForm.h"
#include "app/KroUstawienia.h"
#include "app/KroZakladkiMediow.h"
#include "core/KroDziennik.h"
#include "core/KroDziennikForm.h"
#include "core/KroMigrate.h"
#include "core/KroRodzina.h"
#include "core/KroStore.h"
#include "core/KroUnions.h"
#include "core/KroUstawieniaRodziny.h"
#include "core/KroZycie.h"
#include "imports/KroImportOsobyForm.h"
#include "imports/KroKolejkaImportuForm.h"
#include "imports/KroSaveFamilyForm.h"
#include "persons/KroBio.h"
#include "persons/KroBioForm.h"
#include "persons/KroFormyOsoby.h"
#include "persons/KroImiona.h"
#include "persons/KroParentsForm.h"
#include "persons/KroUnionForm.h"
#include "places/KroMiejscaForm.h"
#include "sources/KroCitationsForm.h"
#include "sources/KroDowod.h"
#include "sources/KroDowodForm.h"
#include "sources/KroMediaLinkForm.h"
#include "sources/KroPlacesForm.h"
#include "sources/KroSourcesForm.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

#include <sqlite3.h>

namespace {
// The first string is the key of the text, the second its Polish wording. A text is turned into a
// QString where it is used, so it follows the language switched on at that moment; ZapytajORestart
// needs this to word one question in two languages.
const TNapis rsTytul("kromainform.rstytul", "Kronikarium (wersja beta)");
const TNapis rsOtworzRodzine("kromainform.rsotworzrodzine", "Najpierw otwórz rodzinę.");
const TNapis rsZapisPoKontroli("kromainform.rszapispokontroli",
    "Plik rodziny jest jeszcze sprawdzany. Zmiany można zapisać dopiero po zakończeniu kontroli pliku.");
// The %s takes the whole ordinary status text: PokazPasekStanu formats rsPasekStanu first and then
// wraps this around the result.
const TNapis rsKontrolaWToku("kromainform.rskontrolawtoku", "%s     (trwa kontrola pliku, zmiany czekają na nią)");
const TNapis rsBladOtwarcia("kromainform.rsbladotwarcia", "Nie udało się otworzyć bazy:%s%s");
const TNapis rsBrakSchematu("kromainform.rsbrakschematu", "Brak pliku schematu: %s");
// The first %d is the schema version found in the file, the second the one the program needs.
// OtworzRodzine passes them in that order, so a translation has to keep it.
const TNapis rsBazaStarsza("kromainform.rsbazastarsza",
    "Ta baza pochodzi ze starszej wersji programu (schemat %d, wymagany %d).\r\n\r\nPodnieść ją teraz do "
    "bieżącego schematu?\r\nProgram najpierw sprawdzi to na kopii rodziny, a przed zmianą odłoży kopię "
    "zapasową.");
const TNapis rsPodniesiona("kromainform.rspodniesiona", "Baza podniesiona do schematu %d (kroków: %d).");
const TNapis rsProbaNaKopii("kromainform.rsprobanakopii", "Próba na kopii: %.1f s, kontrola spójności bez uwag.");
const TNapis rsKopiaSprzed("kromainform.rskopiasprzed", "Kopia sprzed zmiany: %s");
const TNapis rsZmianyWierszy("kromainform.rszmianywierszy", "Zmiany liczby wierszy:");
const TNapis rsFolderChmury("kromainform.rsfolderchmury", "Rodzina w folderze %s");
const TNapis rsOstrzezenieChmury("kromainform.rsostrzezeniechmury",
    "Plik rodziny leży w folderze, który synchronizuje %s:\r\n%s\r\n\r\nUsługa potrafi wysłać plik w połowie "
    "zapisu, a gdy rodzina jest otwarta na dwóch komputerach, tworzy „kopię w konflikcie\" - zmiany z jednego "
    "z nich mogą przepaść. Blokada, która nie pozwala otworzyć rodziny dwa razy, nie działa przez "
    "chmurę.\r\n\r\nBezpiecznie: trzymaj program z rodziną poza folderem chmury, a do chmury odkładaj kopie "
    "(Plik > Zapisz kopię rodziny).");
const TNapis rsRozumiem("kromainform.rsrozumiem", "Rozumiem");
const TNapis rsNiePrzypominaj("kromainform.rsnieprzypominaj", "Nie przypominaj dla tej rodziny");
const TNapis rsPasekStanu("kromainform.rspasekstanu", "Rodzina: %s     osób na liście: %d");
const TNapis rsPlikRodziny("kromainform.rsplikrodziny", "Plik rodziny: %s");
const TNapis rsRodzinaZamknieta("kromainform.rsrodzinazamknieta", "Rodzina nie jest otwarta");
const TNapis rsBazaNieJestOtwarta("kromainform.rsbazaniejestotwarta", "Baza nie jest otwarta");
const TNapis rsIJeszcze("kromainform.rsijeszcze", "   (i jeszcze %d)");
const TNapis rsDzis("kromainform.rsdzis", "Dziś: %s");
// The three parts between the bars are the Polish plural forms, as for 1, 2 and 5 days.
// FormatLiczbyZ picks one by the number, and the same arguments fill whichever is picked, so each
// part takes the number first and the text second.
const TNapis rsZaDni("kromainform.rszadni", "Za %d dzień: %s|Za %d dni: %s|Za %d dni: %s");
const TNapis rsDziennikZmian("kromainform.rsdziennikzmian", "Dziennik zmian");
const TNapis rsJezykBezZapisu("kromainform.rsjezykbezzapisu",
    "Nie udało się zapisać wyboru języka w pliku ustawień programu (ustawienia.cfg). Sprawdź, czy katalog programu "
    "nie jest tylko do odczytu.");
const TNapis rsJezykPoRestarcie("kromainform.rsjezykporestarcie",
    "Wybrany język: %s.\r\n\r\nProgram przełączy się na niego po ponownym uruchomieniu.");
const TNapis rsJezykZWierszaPolecen("kromainform.rsjezykzwierszapolecen",
    "Program działa teraz w języku podanym w wierszu poleceń (%s) - ten wybór obowiązuje, dopóki program jest "
    "uruchamiany z tym przełącznikiem.");
const TNapis rsUruchomPonownie("kromainform.rsuruchomponownie", "&Uruchom ponownie");
const TNapis rsPozniej("kromainform.rspozniej", "&Później");
const TNapis rsOtworzBaze("kromainform.rsotworzbaze", "Najpierw otwórz bazę.");
const TNapis rsZaznaczOsobe("kromainform.rszaznaczosobe", "Zaznacz osobę na liście.");
const TNapis rsUsunacOsobe("kromainform.rsusunacosobe", "Usunąć osobę %s (rekord #%d)?");
const TNapis rsOsobaWZwiazkach("kromainform.rsosobawzwiazkach",
    "Osoba należy do %d związku. Zniknie z niego razem ze swoimi zdarzeniami.|Osoba należy do %d związków. Zniknie "
    "z nich razem ze swoimi zdarzeniami.|Osoba należy do %d związków. Zniknie z nich razem ze swoimi zdarzeniami.");
const TNapis rsUsuniecieOsoby("kromainform.rsusuniecieosoby", "Usunięcie osoby");
const TNapis rsTabWydarzeniaIle("kromainform.rstabwydarzeniaile", "Wydarzenia (%d)");
const TNapis rsTabRodzinaIle("kromainform.rstabrodzinaile", "Rodzina (%d zw., %d dz.)");
const TNapis rsAwariePaneli("kromainform.rsawariepaneli",
    "Tych zakładek nie udało się wczytać dla tej osoby:\r\n%s\r\n\r\nPozostałe zakładki są wczytane i można z "
    "nich korzystać. Dane w bazie są nietknięte - to błąd pokazywania, nie zapisu.");
const TNapis rsZwiazki("kromainform.rszwiazki", "Związki");
const TNapis rsZwiazekDoZmiany("kromainform.rszwiazekdozmiany", "Zaznacz w drzewie związek, który chcesz zmienić.");
const TNapis rsZwiazekDoUsuniecia(
    "kromainform.rszwiazekdousuniecia", "Zaznacz w drzewie związek, który chcesz usunąć.");
const TNapis rsUsuniecieZwiazku("kromainform.rsusunieciezwiazku", "Usunięcie związku");
// The three places take, in order, the kind of the union, the partner's name and the description
// of what disappears with it, as BtnZwiazekUsunClick passes them.
const TNapis rsUsunacZwiazek("kromainform.rsusunaczwiazek",
    "Usunąć %s: %s?\r\n\r\nZniknie %s.\r\nSame osoby - partner i dzieci - zostają w bazie.");
const TNapis rsDzieci("kromainform.rsdzieci", "Dzieci");
const TNapis rsZwiazekDlaDziecka(
    "kromainform.rszwiazekdladziecka", "Zaznacz w drzewie związek, do którego dopisujemy dziecko.");
const TNapis rsDzieckoWskaz("kromainform.rsdzieckowskaz", "Dziecko - wskaż osobę");
const TNapis rsDzieckoDoOdlaczenia(
    "kromainform.rsdzieckodoodlaczenia", "Zaznacz w drzewie dziecko, które ma odejść od tej rodziny.");
const TNapis rsOdlaczycDziecko("kromainform.rsodlaczycdziecko",
    "Odłączyć %s od tej rodziny?\r\nSama osoba zostaje w bazie razem ze swoimi zdarzeniami.");
const TNapis rsWskazZdarzenie("kromainform.rswskazzdarzenie", "Najpierw wskaż zdarzenie na liście.");
const TNapis rsNieZdarzenie(
    "kromainform.rsniezdarzenie", "Ta pozycja nie jest zdarzeniem - nie da się do niej niczego podpiąć.");

// Controls.
const TNapis rsKalendarium("kromainform.rskalendarium", "Kalendarium...");
const TNapis rsSzukaj("kromainform.rsszukaj", "Szukaj:");
const TNapis rsNieWybrano("kromainform.rsniewybrano", "Nie wybrano osoby");
const TNapis rsEdytujOsobe("kromainform.rsedytujosobe", "Edytuj...");
const TNapis rsDnaPrzycisk("kromainform.rsdnaprzycisk", "DNA...");
const TNapis rsTabRodzina("kromainform.rstabrodzina", "Rodzina");
const TNapis rsTabZdarzenia("kromainform.rstabzdarzenia", "Wydarzenia");
const TNapis rsTabDokumenty("kromainform.rstabdokumenty", "Dokumenty");
const TNapis rsTabZdjecia("kromainform.rstabzdjecia", "Zdjęcia");
const TNapis rsTabSzczegoly("kromainform.rstabszczegoly", "Szczegóły");
const TNapis rsTabBiografia("kromainform.rstabbiografia", "Biografia");
const TNapis rsTabPlany("kromainform.rstabplany", "Plany");
const TNapis rsHintRodzina(
    "kromainform.rshintrodzina", "Kliknij krewnego, a potem jeszcze raz - przejdziesz na jego kartę");
const TNapis rsZwiazekDodaj("kromainform.rszwiazekdodaj", "Dodaj związek...");
const TNapis rsZwiazekZmien("kromainform.rszwiazekzmien", "Edytuj związek...");
const TNapis rsZwiazekUsun("kromainform.rszwiazekusun", "Usuń związek");
const TNapis rsRodzinaDziecko("kromainform.rsrodzinadziecko", "Dodaj dziecko...");
const TNapis rsRodzinaOdlacz("kromainform.rsrodzinaodlacz", "Odłącz dziecko");
const TNapis rsZrodlaZdarzenia("kromainform.rszrodlazdarzenia", "Dowody zdarzenia...");
const TNapis rsHintZrodla("kromainform.rshintzrodla", "Źródła, z których wiadomo o tym fakcie, i ich skany.");
const TNapis rsDowodZdarzenia("kromainform.rsdowodzdarzenia", "Pokaż dowód...");
const TNapis rsHintDowod(
    "kromainform.rshintdowod", "Na czym stoi ten fakt: ocena, akty z klasyfikacją, skany, transkrypcja.");
const TNapis rsDokPodpowiedz(
    "kromainform.rsdokpodpowiedz", "„Źr.\" - powołania na źródła; „Skan\" - pliki dowodu; „Dowód\" - najmocniejsze.");
const TNapis rsDokOsoby("kromainform.rsdokosoby", "Zarządzaj dokumentami...");
const TNapis rsDokPodpis("kromainform.rsdokpodpis", "Kliknij miniaturę, żeby otworzyć dokument na pełnym ekranie.");
const TNapis rsZdjeciaOpisy("kromainform.rszdjeciaopisy", "Zarządzaj zdjęciami...");
const TNapis rsZdjPodpis("kromainform.rszdjpodpis", "Kliknij miniaturę, żeby obejrzeć zdjęcie.");
const TNapis rsBioPelna("kromainform.rsbiopelna", "Wersja pełna:");
const TNapis rsBioSkrocona("kromainform.rsbioskrocona", "Wersja skrócona - to ona pokazuje się przy rocznicach:");
const TNapis rsBioGeneruj("kromainform.rsbiogeneruj", "Generuj z danych");
const TNapis rsBioZapisz("kromainform.rsbiozapisz", "Zapisz");
const TNapis rsBioKopiuj("kromainform.rsbiokopiuj", "Kopiuj");
const TNapis rsBioPdf("kromainform.rsbiopdf", "PDF...");
const TNapis rsPlanDodaj("kromainform.rsplandodaj", "Dodaj...");
const TNapis rsPlanEdytuj("kromainform.rsplanedytuj", "Edytuj...");
const TNapis rsPlanUsun("kromainform.rsplanusun", "Usuń");
const TNapis rsPlanGotowe("kromainform.rsplangotowe", "Załatwione");

// Columns.
const TNapis rsKolNazwisko("kromainform.rskolnazwisko", "Nazwisko");
const TNapis rsKolImiona("kromainform.rskolimiona", "Imiona");
const TNapis rsKolUr("kromainform.rskolur", "Ur.");
const TNapis rsKolZm("kromainform.rskolzm", "Zm.");
const TNapis rsKolZdarzenie("kromainform.rskolzdarzenie", "Zdarzenie");
const TNapis rsKolData("kromainform.rskoldata", "Data");
const TNapis rsKolMiejsce("kromainform.rskolmiejsce", "Miejsce");
const TNapis rsKolOpis("kromainform.rskolopis", "Opis");
const TNapis rsKolSkan("kromainform.rskolskan", "Skan");
const TNapis rsKolZr("kromainform.rskolzr", "Źr.");
const TNapis rsKolDowod("kromainform.rskoldowod", "Dowód");
const TNapis rsKolPole("kromainform.rskolpole", "Pole");
const TNapis rsKolWartosc("kromainform.rskolwartosc", "Wartość");
const TNapis rsKolCzego("kromainform.rskolczego", "Czego szukamy");
const TNapis rsKolGdzie("kromainform.rskolgdzie", "Gdzie");
const TNapis rsKolWaznosc("kromainform.rskolwaznosc", "Ważność");
const TNapis rsKolStan("kromainform.rskolstan", "Stan");

// Menus: the top level, then each item under its published name.
const TNapis rsMnuPlik("kromainform.rsmnuplik", "&Plik");
const TNapis rsMnuOsoba("kromainform.rsmnuosoba", "&Osoby");
const TNapis rsMnuDiagramy("kromainform.rsmnudiagramy", "&Diagramy");
const TNapis rsMnuMapy("kromainform.rsmnumapy", "&Mapy");
const TNapis rsMnuArchiwum("kromainform.rsmnuarchiwum", "&Archiwum");
const TNapis rsMnuPomoc("kromainform.rsmnupomoc", "Pomo&c");

const TNapis rsMnuNowaBaza("kromainform.rsmnunowabaza", "&Nowa rodzina...");
const TNapis rsMnuOtworz("kromainform.rsmnuotworz", "&Otwórz rodzinę...");
const TNapis rsMnuZmienNazwe("kromainform.rsmnuzmiennazwe", "Zmień nazwę rodziny...");
const TNapis rsMnuZapiszRodzine("kromainform.rsmnuzapiszrodzine", "Zapisz &rodzinę...");
const TNapis rsMnuZapiszKopie("kromainform.rsmnuzapiszkopie", "&Zapisz kopię rodziny");
const TNapis rsMnuOtworzKopie("kromainform.rsmnuotworzkopie", "Ot&wórz kopię rodziny...");
const TNapis rsMnuImport("kromainform.rsmnuimport", "&Importuj z Lintar...");
const TNapis rsMnuImportGed("kromainform.rsmnuimportged", "Importuj z pliku &GEDCOM...");
const TNapis rsMnuSprawdzGed("kromainform.rsmnusprawdzged", "Spraw&dź plik GEDCOM (bez importu)...");
const TNapis rsMnuImportOsoby("kromainform.rsmnuimportosoby", "Impor&tuj osobę z pliku GEDCOM...");
const TNapis rsMnuKolejkaImportu("kromainform.rsmnukolejkaimportu", "Ko&lejka importu (do sprawdzenia)...");
const TNapis rsMnuZestawImport("kromainform.rsmnuzestawimport", "Zestaw plik GEDCOM z &rodziną (przed importem)...");
const TNapis rsMnuZgodnosc("kromainform.rsmnuzgodnosc", "Z&godność ostatniego sprawdzenia...");
const TNapis rsMnuCofnijImport("kromainform.rsmnucofnijimport", "&Cofnij ostatni import...");
const TNapis rsMnuDziennik("kromainform.rsmnudziennik", "Dziennik z&mian...");
const TNapis rsMnuEksportGed("kromainform.rsmnueksportged", "&Eksportuj do pliku GEDCOM...");
const TNapis rsMnuPlany("kromainform.rsmnuplany", "Pl&any poszukiwań...");
const TNapis rsMnuStatystyki("kromainform.rsmnustatystyki", "&Statystyki...");
const TNapis rsMnuWalidator("kromainform.rsmnuwalidator", "Sprawdź spójność rodzin&y...");
const TNapis rsMnuZapytania("kromainform.rsmnuzapytania", "Własne za&pytania...");
const TNapis rsMnuKoniec("kromainform.rsmnukoniec", "&Koniec");
const TNapis rsMnuNowa("kromainform.rsmnunowa", "&Nowa osoba...");
const TNapis rsMnuEdytuj("kromainform.rsmnuedytuj", "&Edytuj...");
const TNapis rsMnuUsun("kromainform.rsmnuusun", "&Usuń");
const TNapis rsMnuToJa("kromainform.rsmnutoja", "To &ja (od tej osoby liczą się podpowiedzi)");
const TNapis rsMnuNazwiska("kromainform.rsmnunazwiska", "&Warianty nazwisk...");
const TNapis rsMnuImiona("kromainform.rsmnuimiona", "Słownik &imion...");
const TNapis rsMnuDrzewoPotomkow("kromainform.rsmnudrzewopotomkow", "Drzewo &potomków...");
const TNapis rsMnuDrzewoPrzodkow("kromainform.rsmnudrzewoprzodkow", "Drzewo p&rzodków...");
const TNapis rsMnuWachlarz("kromainform.rsmnuwachlarz", "W&achlarz przodków...");
const TNapis rsMnuDiagramNowy("kromainform.rsmnudiagramnowy", "&Nowy diagram...");
const TNapis rsMnuDiagramyZapisane("kromainform.rsmnudiagramyzapisane", "Zapisane diagramy: brak");
const TNapis rsMnuMapaUrodzen("kromainform.rsmnumapaurodzen", "Mapa miejsc &urodzenia...");
const TNapis rsMnuMapaWedrowek("kromainform.rsmnumapawedrowek", "Mapa &wędrówek...");
const TNapis rsMnuMapaParafii("kromainform.rsmnumapaparafii", "Mapa &parafii i urzędów...");
const TNapis rsMnuPodkladOsm("kromainform.rsmnupodkladosm", "Podkład: &OpenStreetMap (internet)");
const TNapis rsMnuPodkladKontur("kromainform.rsmnupodkladkontur", "Podkład: mapa &konturowa (bez internetu)");
const TNapis rsMnuFotografie("kromainform.rsmnufotografie", "&Fotografie...");
const TNapis rsMnuDokumenty("kromainform.rsmnudokumenty", "&Dokumenty...");
const TNapis rsMnuZrodla("kromainform.rsmnuzrodla", "Ź&ródła...");
const TNapis rsMnuArchiwaParafie("kromainform.rsmnuarchiwaparafie", "&Archiwa i zbiory...");
const TNapis rsMnuParafie("kromainform.rsmnuparafie", "Parafie &i urzędy stanu cywilnego...");
const TNapis rsMnuCmentarze("kromainform.rsmnucmentarze", "&Cmentarze...");
const TNapis rsMnuSlownikMiejsc("kromainform.rsmnuslownikmiejsc", "&Miejsca...");
const TNapis rsMnuPanstwa("kromainform.rsmnupanstwa", "Pańs&twa...");
const TNapis rsMnuAdresy("kromainform.rsmnuadresy", "Adres&y osób...");
const TNapis rsMnuZawody("kromainform.rsmnuzawody", "&Zawody...");
const TNapis rsMnuZaklady("kromainform.rsmnuzaklady", "Zakłady &pracy...");
const TNapis rsMnuSzkoly("kromainform.rsmnuszkoly", "&Szkoły i uczelnie...");
const TNapis rsMnuJednostki("kromainform.rsmnujednostki", "&Jednostki wojskowe...");
const TNapis rsMnuWydHistoryczne("kromainform.rsmnuwydhistoryczne", "&Wydarzenia historyczne...");
const TNapis rsMnuInstrukcja("kromainform.rsmnuinstrukcja", "&Instrukcja programu");
const TNapis rsMnuEkranPowitalny("kromainform.rsmnuekranpowitalny", "&Ekran powitalny...");
const TNapis rsMnuPanelKroku("kromainform.rsmnupanelkroku", "Panel „Następny krok”");
const TNapis rsMnuJezyk("kromainform.rsmnujezyk", "&Język programu (Language)");
const TNapis rsMnuKlawiatury("kromainform.rsmnuklawiatury", "&Klawiatury obcych języków...");
const TNapis rsMnuOProgramie("kromainform.rsmnuoprogramie", "&O programie...");
const TNapis rsMnuZdjProfilowe("kromainform.rsmnuzdjprofilowe", "Ustaw jako zdjęcie &profilowe");
const TNapis rsMnuZdjZdejmijProfil("kromainform.rsmnuzdjzdejmijprofil", "Zdejmij oznaczenie profilowe");
const TNapis rsMnuZdjKadr("kromainform.rsmnuzdjkadr", "&Kadruj twarz tej osoby...");
const TNapis rsMnuZdjOznacz("kromainform.rsmnuzdjoznacz", "&Oznacz kolejną osobę na tym zdjęciu...");
const TNapis rsMnuZdjOpis("kromainform.rsmnuzdjopis", "Opis &zdjęcia...");
const TNapis rsMnuZdjOdepnij("kromainform.rsmnuzdjodepnij", "O&depnij zdjęcie od tej osoby");

const QString kNowaLinia = QStringLiteral("\n");

// The one set of window functions of the run. Being a static inside a function it is made on first
// use, so it does not depend on the order in which the statics of other files are initialised.
// UstawOknaGlowne writes it; the rest reads it through the const OknaGlowne.
TOknaGlowne& Okna()
{
    static TOknaGlowne okna;
    return okna;
}

// The parent owns the panel, so nothing here deletes it. The object name is what findChild and
// style sheets go by.
QWidget* Panel(const QString& nazwa, QWidget* rodzic)
{
    auto* p = new QWidget(rodzic);
    p->setObjectName(nazwa);
    return p;
}

// A bottom panel of a card page with the buttons in a row.
QWidget* PanelPrzyciskow(const QString& nazwa, int wys, const QList<QWidget*>& elementy, QWidget* rodzic)
{
    auto* p = Panel(nazwa, rodzic);
    p->setFixedHeight(wys);
    auto* uklad = new QHBoxLayout(p);
    uklad->setContentsMargins(8, 4, 8, 4);
    for (QWidget* w : elementy) {
        // The buttons arrive as children of the tab page; from here on the panel owns them. They
        // stand from left to right in the order of the list.
        w->setParent(p);
        uklad->addWidget(w);
    }
    // The stretch takes the width left over, so the elements stay together at the left edge when
    // the card is widened.
    uklad->addStretch();
    return p;
}

// Makes a read-only table selected by whole rows. It has no columns yet: UstawKolumnyListy sets
// them, and the filling of the tabs relies on that having run.
QTableWidget* Siatka(const QString& nazwa, QWidget* rodzic)
{
    auto* s = new QTableWidget(rodzic);
    s->setObjectName(nazwa);
    s->setSelectionBehavior(QAbstractItemView::SelectRows);
    s->setEditTriggers(QAbstractItemView::NoEditTriggers);
    s->setShowGrid(true);
    s->verticalHeader()->hide();
    // The row height follows the font instead of being fixed: a font 17 pixels high gives rows of
    // 25.
    s->verticalHeader()->setDefaultSectionSize(s->fontMetrics().height() + 8);
    s->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    return s;
}

// Makes a scroll area that moves only up and down. Its inner widget is resized to the width of the
// view and the horizontal bar is off, so content has to fit that width. An empty inner widget is
// put in at once, so widget() is not null before the first filling.
QScrollArea* Kafelki(const QString& nazwa, QWidget* rodzic)
{
    auto* s = new QScrollArea(rodzic);
    s->setObjectName(nazwa);
    s->setFrameShape(QFrame::NoFrame);
    s->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    s->setBackgroundRole(QPalette::Base);
    s->verticalScrollBar()->setSingleStep(24);
    s->setWidgetResizable(true);
    s->setWidget(new QWidget(s));
    return s;
}
} // namespace

// Replaces the whole set: a function left empty in the argument is empty afterwards, even if it
// was set before. The constructor reads the set when it enables commands, so a window that exists
// already does not take over all changes by itself.
void UstawOknaGlowne(const TOknaGlowne& okna)
{
    Okna() = okna;
}

// Gives the shared set itself, not a copy. A function missing from it is an empty std::function,
// which throws when called, so the handlers test it first.
const TOknaGlowne& OknaGlowne()
{
    return Okna();
}

// Gives each library the functions it needs from the others, so that they need not know each
// other's windows. The lambdas fit the parameter lists together and add what the caller does not
// have, such as the program's folder. It has to run before TFormGlowne is constructed.
void PolaczOkna()
{
    UstawOknaRdzenia({&ZapytajOPowodZmiany});
    // The import queue reopens a set-aside person in the person-by-person import.
    UstawOtwarciePorownania(&PokazImportOsobyZKolejki);

    TOknaOsoby osoby;
    osoby.EdytujOsobe = [](TKroDb& db, qint64 id, const QString& nazwisko, const QString& rodowe, const QString& plec,
                            QWidget* w) { return EdytujOsobe(db, id, nazwisko, rodowe, plec, w); };
    osoby.EdytujZwiazek = [](TKroDb& db, qint64 zwiazekId, qint64 osobaId, QWidget* w) {
        return EdytujZwiazek(db, zwiazekId, osobaId, w);
    };
    // The union editor gets the description as two plain strings, a full and a short one, so it
    // needs no knowledge of TBiografia. Wczytaj and Edytuj hand them back through the references;
    // Zapisz is a step of its own.
    osoby.OpisZwiazku.Wczytaj = [](TKroDb& db, qint64 zwiazekId, QString& pelny, QString& krotki) {
        const TBiografia bio = WczytajBiografieZwiazku(db, zwiazekId);
        pelny = bio.TekstPelny;
        krotki = bio.TekstKrotki;
    };
    osoby.OpisZwiazku.Edytuj = [](TKroDb& db, const QString& tytul, const QString& para, qint64 zwiazekId,
                                   QString& pelny, QString& krotki, QWidget* w) {
        return OpisBiografii(db, tytul, para, 0, zwiazekId, pelny, krotki, w);
    };
    osoby.OpisZwiazku.Zapisz = [](TKroDb& db, qint64 zwiazekId, const QString& pelny, const QString& krotki) {
        ZapiszBiografieZwiazku(db, zwiazekId, pelny, krotki);
    };
    UstawOknaOsoby(osoby);

    TOknaMiejsc miejsca;
    // The places windows know a person by id alone, so the presets for the surname, the birth name
    // and the sex go to the editor empty.
    miejsca.EdytujOsobe = [](TKroDb& db, qint64 id, QWidget* w) {
        return EdytujOsobe(db, id, QString(), QString(), QString(), w);
    };
    UstawOknaMiejsc(miejsca);

    // The evidence windows and the biography's question come with their
    // libraries.
    TOknaGlowne glowne;
    // The same function as the persons library got, so a person is edited in one and the same
    // window whichever side asks.
    glowne.EdytujOsobe = osoby.EdytujOsobe;
    glowne.Rodzice = [](TKroDb& db, qint64 osobaId, QWidget* w) { return EdytujRodzicow(db, osobaId, w); };
    glowne.Zwiazek = osoby.EdytujZwiazek;
    glowne.WybierzOsobe = [](TKroDb& db, const QString& tytul, qint64 wykluczona, const QString& nazwisko, int rola,
                              QWidget* w) { return WybierzOsobe(db, tytul, wykluczona, nazwisko, rola, w); };
    // Today's anniversaries first, the coming ones second. PokazRocznice tests each of the two
    // before calling it, so either may be left out.
    glowne.Rocznice = {&RoczniceDzis, &RoczniceNadchodzace};
    glowne.ZapisRodziny = [](TKroDb& db, const QString& katalog, const QString& skrypt, qint64 osobaId, QWidget* w) {
        PokazZapisRodziny(db, katalog, skrypt, osobaId, w);
    };
    // The window arrives as an argument at the time of the call, so the set keeps no pointer to a
    // window that could be gone by then. False means that the user does not want to go on.
    glowne.PytanieOBiografie = [](TFormGlowne& okno) { return okno.ZaproponujZapisBiografii(); };
    // The source editor picks the research place that holds a source.
    UstawOknaZrodel({[](TKroDb& db, qint64 biezace, QWidget* w) { return WybierzMiejscePoszukiwan(db, biezace, w); }});
    glowne.Cytowania = [](TKroDb& db, qint64 zdarzenieId, const QString& opis, QWidget* w) {
        return PokazCytowaniaObiektu(db, KatalogProgramu(), QStringLiteral("event"), zdarzenieId, opis, w);
    };
    glowne.Dowod = [](TKroDb& db, qint64 zdarzenieId, const QString& opis, QWidget* w) {
        return PokazDowod(db, KatalogProgramu(), zdarzenieId, opis, w);
    };
    glowne.DokumentyObiektu = [](TKroDb& db, const QString& katalogMagazynu, const QString& typCelu, qint64 idCelu,
                                  const QString& opis, int tryb, QWidget* w) {
        return PokazDokumentyObiektu(db, katalogMagazynu, typCelu, idCelu, opis, tryb, w);
    };
    UstawOknaGlowne(glowne);
}

QString TytulGlowny()
{
    return rsTytul;
}

// Tells whether a name can serve as the file name SciezkaRodziny builds from it. The limit of 100
// counts UTF-8 bytes, not letters: a Polish letter such as "ż" takes two, so 50 of them pass and
// 51 (102 bytes) do not. Blanks at either end and a final dot are refused, as is an empty name.
bool PoprawnaNazwaRodziny(const QString& nazwa)
{
    if (nazwa.isEmpty() || nazwa != nazwa.trimmed() || nazwa.toUtf8().size() > 100 || nazwa.endsWith(u'.'))
        return false;
    // Refuses control characters and the nine characters Windows does not allow in file names.
    // With both slashes among them a name cannot lead out of the db folder.
    for (const QChar z : nazwa)
        if (z.unicode() < 32 || QStringLiteral("\"*/:<>?\\|").contains(z))
            return false;
    return true;
}

// The order of the steps matters. The panels and the card come first, then the menus, then the
// objects that run the commands, and the connections last, since they look up actions by name and
// use the widgets, the model and FMedia.
TFormGlowne::TFormGlowne(QWidget* rodzic)
    : QMainWindow(rodzic)
{
    setObjectName(QStringLiteral("FormGlowne"));
    setWindowTitle(TytulGlowny());
    // Ctrl+Shift+K opens the on-screen keyboard in every window of the run.
    ZainstalujSkrotKlawiatury();
    resize(1180, 720);
    setMinimumSize(800, 500);
    // Puts the window in the middle of the space the task bar leaves free. On a free area of 1920
    // by 1080 the middle is (959, 539); the middle of a window of 1180 by 720 is (589, 359), so
    // its corner goes to (370, 180).
    if (const QScreen* ekran = QGuiApplication::primaryScreen())
        move(ekran->availableGeometry().center() - rect().center());

    auto* srodek = new QWidget(this);
    auto* pion = new QVBoxLayout(srodek);
    pion->setContentsMargins(0, 0, 0, 0);
    pion->setSpacing(0);

    PanelRocznice = Panel(QStringLiteral("PanelRocznice"), srodek);
    PanelRocznice->setFixedHeight(30);
    PanelRocznice->setAutoFillBackground(true);
    PanelRocznice->setBackgroundRole(QPalette::ToolTipBase);
    auto* rocznice = new QHBoxLayout(PanelRocznice);
    rocznice->setContentsMargins(12, 2, 6, 2);
    LblRocznice = new QLabel(PanelRocznice);
    LblRocznice->setObjectName(QStringLiteral("LblRocznice"));
    LblRocznice->setForegroundRole(QPalette::ToolTipText);
    BtnRocznice = Przycisk(rsKalendarium, PanelRocznice, 124, 22, QStringLiteral("BtnRocznice"));
    BtnRocznice->setEnabled(false);
    rocznice->addWidget(LblRocznice, 1);
    rocznice->addWidget(BtnRocznice);
    PanelRocznice->hide();
    pion->addWidget(PanelRocznice);

    SplitterGlowny = new QSplitter(Qt::Horizontal, srodek);
    SplitterGlowny->setObjectName(QStringLiteral("SplitterGlowny"));
    SplitterGlowny->setHandleWidth(5);
    // Dragging the handle can narrow the list or the card but not fold either away.
    SplitterGlowny->setChildrenCollapsible(false);
    pion->addWidget(SplitterGlowny, 1);

    PanelLewy = Panel(QStringLiteral("PanelLewy"), SplitterGlowny);
    auto* lewy = new QVBoxLayout(PanelLewy);
    lewy->setContentsMargins(0, 0, 0, 0);
    lewy->setSpacing(0);
    PanelFiltr = Panel(QStringLiteral("PanelFiltr"), PanelLewy);
    PanelFiltr->setFixedHeight(36);
    auto* filtr = new QHBoxLayout(PanelFiltr);
    filtr->setContentsMargins(8, 6, 10, 6);
    LblSzukaj = new QLabel(rsSzukaj, PanelFiltr);
    LblSzukaj->setObjectName(QStringLiteral("LblSzukaj"));
    EdtSzukaj = new QLineEdit(PanelFiltr);
    EdtSzukaj->setObjectName(QStringLiteral("EdtSzukaj"));
    LblSzukaj->setBuddy(EdtSzukaj);
    filtr->addWidget(LblSzukaj);
    filtr->addWidget(EdtSzukaj, 1);
    lewy->addWidget(PanelFiltr);
    LvOsoby = new QTreeView(PanelLewy);
    LvOsoby->setObjectName(QStringLiteral("LvOsoby"));
    LvOsoby->setRootIsDecorated(false);
    // The view may take the height of one row for all of them. Without this it would have to
    // measure rows one by one, and reading their texts through the model could pull in blocks of
    // dates for rows that are not drawn.
    LvOsoby->setUniformRowHeights(true);
    LvOsoby->setSelectionBehavior(QAbstractItemView::SelectRows);
    LvOsoby->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LvOsoby->setSelectionMode(QAbstractItemView::SingleSelection);
    LvOsoby->setAllColumnsShowFocus(true);
    // The model keeps references to FOsoby and Db, not copies. Whoever replaces the rows has to
    // call Przeladuj right after, and the destructor has to part the view from the model before
    // these two members go.
    FModelOsob = new TModelOsob(FOsoby, Db, LvOsoby);
    // Asks every 50 ms whether the file check of a large family is over. The check has a thread of
    // its own; asking from a timer makes DokonczOtwarcie run in the window's thread, where widgets
    // may be touched. A check that ends 120 ms after the start is noticed at about 150 ms.
    FZegarKontroli = new QTimer(this);
    FZegarKontroli->setInterval(50);
    connect(FZegarKontroli, &QTimer::timeout, this, [this] {
        if (FOtwieranie && !FOtwieranie->KontrolaTrwa())
            Bezpiecznie(this, [this] { DokonczOtwarcie(false); });
    });
    LvOsoby->setModel(FModelOsob);
    lewy->addWidget(LvOsoby, 1);

    PanelPrawy = Panel(QStringLiteral("PanelPrawy"), SplitterGlowny);
    ZbudujKarte(PanelPrawy);
    SplitterGlowny->addWidget(PanelLewy);
    SplitterGlowny->addWidget(PanelPrawy);
    SplitterGlowny->setStretchFactor(0, 0);
    SplitterGlowny->setStretchFactor(1, 1);
    // 420 and 755 with the handle of 5 make up the window's 1180 pixels. UstawKolumnyListy widens
    // the left part later if the columns need more.
    SplitterGlowny->setSizes({420, 755});
    setCentralWidget(srodek);

    // The bar's one text is a label of its own: the status tips of the menu
    // items would wipe a temporary message.
    auto* pasek = new QStatusBar(this);
    pasek->setObjectName(QStringLiteral("StatusBar1"));
    pasek->setSizeGripEnabled(false);
    setStatusBar(pasek);
    LblPasekStanu = new QLabel(rsBazaNieJestOtwarta, pasek);
    LblPasekStanu->setObjectName(QStringLiteral("LblPasekStanu"));
    pasek->addWidget(LblPasekStanu, 1);

    // Has to come before ZbudujMenuJezykow, which fills the submenu made here, and before the
    // objects below, which take over commands that exist only once the menus do.
    ZbudujMenu();
    ZbudujMenuJezykow();
    // The family file commands, the manual and the About box, the imports
    // and exports, the trees and the fan, the places, maps and dictionaries.
    new TPoleceniaRodziny(this);
    new TPoleceniaPomocy(this);
    new TPoleceniaImportu(this);
    new TPoleceniaWykresow(this);
    new TPoleceniaDiagramow(this);
    new TPoleceniaMiejsc(this);
    new TPoleceniaArchiwum(this);
    new TPoleceniaMediow(this);
    new TPoleceniaAnalizy(this);
    new TPoleceniaZapytan(this);
    new TPoleceniaZrodel(this);
    // Unlike most of the objects around it this one is kept in a member: filling and clearing the
    // card and switching its commands on and off go through it. FKroki is kept for the refresh of
    // the hints after each change.
    FMedia = new TZakladkiMediow(this);
    new TPoleceniaPlanow(this);
    FKroki = new TPoleceniaKroku(this);
    UstawKolumnyListy();
    // Comes after FMedia is set and the columns exist, because it ends in UstawPoleceniaOsoby,
    // which passes the state on to FMedia.
    PolaczListeIKarte();
    PolaczZakladkiBiografiiIPlanow();

    // The run's wrapper: exclusive, in the journal mode of the settings.
    TKroDb::TrybDziennika = CzytajUstawienie(QString::fromLatin1(UstTrybDziennika), QStringLiteral("PERSIST"));
    // Set before FormShow opens the first family, so it holds from the first file on.
    Db.Wylaczny = true;
}

// 32 shifted by 20 bits is 33,554,432 bytes, or 32 MiB. OtworzRodzine lets a family be browsed
// during its check from this size up. The value is not constant, so it can be set to another
// threshold at run time.
qint64 TFormGlowne::ProgPrzegladaniaPodczasKontroli = qint64(32) << 20;

TFormGlowne::~TFormGlowne()
{
    // The person list's model reads FOsoby and Db, which go before the
    // widgets do: the view lets go of it first, or a layout while the
    // children are freed would read the freed rows.
    LvOsoby->setModel(nullptr);
    // Freeing the wrapper rolls back an open transaction and closes the file.
    Db.Zamknij();
    // Waits for a check still running, after Db is closed, in the same order as ZamknijRodzine.
    // The timer it stops is a child of the window and is still alive here: the children are freed
    // after this body has ended.
    PorzucOtwieranie();
}

// Builds the header and the seven tabs without any data; PokazOsobe fills them and WyczyscKarte
// empties them. Later code finds a tab's place with indexOf on its page, so the tabs can be put in
// another order without changing the rest.
void TFormGlowne::ZbudujKarte(QWidget* rodzic)
{
    auto* prawy = new QVBoxLayout(rodzic);
    prawy->setContentsMargins(0, 0, 0, 0);
    prawy->setSpacing(0);

    PanelNaglowek = Panel(QStringLiteral("PanelNaglowek"), rodzic);
    PanelNaglowek->setFixedHeight(62);
    auto* naglowek = new QVBoxLayout(PanelNaglowek);
    naglowek->setContentsMargins(12, 6, 12, 4);
    naglowek->setSpacing(4);
    // The name, the Edit button 16 pixels after it and the DNA button 8
    // after that; a long name gives way, so the buttons stay inside.
    auto* gora = new QHBoxLayout;
    gora->setSpacing(0);
    LblOsoba = new QLabel(rsNieWybrano, PanelNaglowek);
    LblOsoba->setObjectName(QStringLiteral("LblOsoba"));
    QFont gruba = LblOsoba->font();
    gruba.setBold(true);
    gruba.setPixelSize(19);
    LblOsoba->setFont(gruba);
    LblOsoba->setMinimumWidth(1);
    LblPodtytul = new QLabel(PanelNaglowek);
    LblPodtytul->setObjectName(QStringLiteral("LblPodtytul"));
    LblPodtytul->setMinimumWidth(1);
    BtnEdytujOsobe = Przycisk(rsEdytujOsobe, PanelNaglowek, 90, 25, QStringLiteral("BtnEdytujOsobe"));
    BtnDna = Przycisk(rsDnaPrzycisk, PanelNaglowek, 70, 25, QStringLiteral("BtnDna"));
    BtnEdytujOsobe->hide();
    BtnDna->hide();
    gora->addWidget(LblOsoba);
    gora->addSpacing(16);
    gora->addWidget(BtnEdytujOsobe);
    gora->addSpacing(8);
    gora->addWidget(BtnDna);
    gora->addStretch(1);
    naglowek->addLayout(gora);
    naglowek->addWidget(LblPodtytul);
    prawy->addWidget(PanelNaglowek);

    PcKarta = new QTabWidget(rodzic);
    PcKarta->setObjectName(QStringLiteral("PcKarta"));
    prawy->addWidget(PcKarta, 1);

    // Makes a page with a vertical layout without margins and adds it as the next tab. The order
    // of the calls below is the order of the tabs.
    auto strona = [this](const QString& nazwa, const QString& tytul) {
        auto* s = Panel(nazwa, PcKarta);
        auto* u = new QVBoxLayout(s);
        u->setContentsMargins(0, 0, 0, 0);
        u->setSpacing(0);
        PcKarta->addTab(s, tytul);
        return s;
    };

    TabRodzina = strona(QStringLiteral("TabRodzina"), rsTabRodzina);
    TvRodzina = new QTreeWidget(TabRodzina);
    TvRodzina->setObjectName(QStringLiteral("TvRodzina"));
    TvRodzina->setHeaderHidden(true);
    TvRodzina->setToolTip(rsHintRodzina);
    TvRodzina->setEditTriggers(QAbstractItemView::NoEditTriggers);
    BtnZwiazekDodaj = Przycisk(rsZwiazekDodaj, TabRodzina, 130, 27, QStringLiteral("BtnZwiazekDodaj"));
    BtnZwiazekZmien = Przycisk(rsZwiazekZmien, TabRodzina, 130, 27, QStringLiteral("BtnZwiazekZmien"));
    BtnZwiazekUsun = Przycisk(rsZwiazekUsun, TabRodzina, 130, 27, QStringLiteral("BtnZwiazekUsun"));
    BtnRodzinaDziecko = Przycisk(rsRodzinaDziecko, TabRodzina, 130, 27, QStringLiteral("BtnRodzinaDziecko"));
    BtnRodzinaOdlacz = Przycisk(rsRodzinaOdlacz, TabRodzina, 130, 27, QStringLiteral("BtnRodzinaOdlacz"));
    TabRodzina->layout()->addWidget(TvRodzina);
    TabRodzina->layout()->addWidget(PanelPrzyciskow(QStringLiteral("PanelRodzina"), 44,
        {BtnZwiazekDodaj, BtnZwiazekZmien, BtnZwiazekUsun, BtnRodzinaDziecko, BtnRodzinaOdlacz}, TabRodzina));

    TabZdarzenia = strona(QStringLiteral("TabZdarzenia"), rsTabZdarzenia);
    SgZdarzenia = Siatka(QStringLiteral("SgZdarzenia"), TabZdarzenia);
    TabZdarzenia->layout()->addWidget(SgZdarzenia);
    auto* panelZdarzenia = Panel(QStringLiteral("PanelZdarzenia"), TabZdarzenia);
    panelZdarzenia->setFixedHeight(70);
    auto* uz = new QVBoxLayout(panelZdarzenia);
    uz->setContentsMargins(8, 6, 8, 4);
    auto* rzad = new QHBoxLayout;
    BtnZrodlaZdarzenia = Przycisk(rsZrodlaZdarzenia, panelZdarzenia, 200, 28, QStringLiteral("BtnZrodlaZdarzenia"));
    BtnZrodlaZdarzenia->setToolTip(rsHintZrodla);
    BtnDowodZdarzenia = Przycisk(rsDowodZdarzenia, panelZdarzenia, 160, 28, QStringLiteral("BtnDowodZdarzenia"));
    BtnDowodZdarzenia->setToolTip(rsHintDowod);
    BtnDokZdarzenia = Przycisk(rsZrodlaZdarzenia, panelZdarzenia, 200, 28, QStringLiteral("BtnDokZdarzenia"));
    BtnDokZdarzenia->hide();
    rzad->addWidget(BtnZrodlaZdarzenia);
    rzad->addWidget(BtnDowodZdarzenia);
    rzad->addStretch();
    uz->addLayout(rzad);
    auto* rzad2 = new QHBoxLayout;
    LblUdokumentowanie = new QLabel(panelZdarzenia);
    LblUdokumentowanie->setObjectName(QStringLiteral("LblUdokumentowanie"));
    LblDokPodpowiedz = Szary(rsDokPodpowiedz, panelZdarzenia, QStringLiteral("LblDokPodpowiedz"));
    // Both lines give way to a narrow card rather than widen it: the
    // summary is cut, the explanation wraps.
    LblUdokumentowanie->setMinimumWidth(1);
    LblDokPodpowiedz->setWordWrap(true);
    LblDokPodpowiedz->setMinimumWidth(1);
    rzad2->addWidget(LblUdokumentowanie);
    rzad2->addWidget(LblDokPodpowiedz, 1);
    uz->addLayout(rzad2);
    TabZdarzenia->layout()->addWidget(panelZdarzenia);

    TabDokumenty = strona(QStringLiteral("TabDokumenty"), rsTabDokumenty);
    SbDokumenty = Kafelki(QStringLiteral("SbDokumenty"), TabDokumenty);
    BtnDokOsoby = Przycisk(rsDokOsoby, TabDokumenty, 220, 28, QStringLiteral("BtnDokOsoby"));
    LblDokPodpis = Szary(rsDokPodpis, TabDokumenty, QStringLiteral("LblDokPodpis"));
    TabDokumenty->layout()->addWidget(SbDokumenty);
    TabDokumenty->layout()->addWidget(
        PanelPrzyciskow(QStringLiteral("PanelDokumenty"), 44, {BtnDokOsoby, LblDokPodpis}, TabDokumenty));

    TabZdjecia = strona(QStringLiteral("TabZdjecia"), rsTabZdjecia);
    SbZdjecia = Kafelki(QStringLiteral("SbZdjecia"), TabZdjecia);
    BtnZdjeciaOpisy = Przycisk(rsZdjeciaOpisy, TabZdjecia, 220, 28, QStringLiteral("BtnZdjeciaOpisy"));
    LblZdjPodpis = Szary(rsZdjPodpis, TabZdjecia, QStringLiteral("LblZdjPodpis"));
    TabZdjecia->layout()->addWidget(SbZdjecia);
    TabZdjecia->layout()->addWidget(
        PanelPrzyciskow(QStringLiteral("PanelZdjecia"), 44, {BtnZdjeciaOpisy, LblZdjPodpis}, TabZdjecia));

    TabSzczegoly = strona(QStringLiteral("TabSzczegoly"), rsTabSzczegoly);
    SgAtrybuty = Siatka(QStringLiteral("SgAtrybuty"), TabSzczegoly);
    MemNotatka = new QPlainTextEdit(TabSzczegoly);
    MemNotatka->setObjectName(QStringLiteral("MemNotatka"));
    // The note is shown here but not edited. It stays hidden until WypelnijSzczegoly finds one
    // that holds more than blanks, so a person without a note gets the whole height for the table.
    MemNotatka->setReadOnly(true);
    MemNotatka->setFixedHeight(160);
    MemNotatka->hide();
    TabSzczegoly->layout()->addWidget(SgAtrybuty);
    TabSzczegoly->layout()->addWidget(MemNotatka);

    TabBiografia = strona(QStringLiteral("TabBiografia"), rsTabBiografia);
    // The cast is right because the lambda above gives each page a QVBoxLayout. A page built in
    // another way would need a checked cast here.
    auto* ub = static_cast<QVBoxLayout*>(TabBiografia->layout());
    ub->setContentsMargins(8, 6, 8, 0);
    ub->setSpacing(4);
    LblBioPelna = new QLabel(rsBioPelna, TabBiografia);
    LblBioPelna->setObjectName(QStringLiteral("LblBioPelna"));
    MemBioPelna = new QPlainTextEdit(TabBiografia);
    MemBioPelna->setObjectName(QStringLiteral("MemBioPelna"));
    ub->addWidget(LblBioPelna);
    ub->addWidget(MemBioPelna, 1);
    auto* panelSkrot = Panel(QStringLiteral("PanelBioSkrot"), TabBiografia);
    panelSkrot->setFixedHeight(170);
    auto* us = new QVBoxLayout(panelSkrot);
    us->setContentsMargins(0, 4, 0, 0);
    LblBioSkrocona = new QLabel(rsBioSkrocona, panelSkrot);
    LblBioSkrocona->setObjectName(QStringLiteral("LblBioSkrocona"));
    MemBioSkrocona = new QPlainTextEdit(panelSkrot);
    MemBioSkrocona->setObjectName(QStringLiteral("MemBioSkrocona"));
    us->addWidget(LblBioSkrocona);
    us->addWidget(MemBioSkrocona, 1);
    ub->addWidget(panelSkrot);
    BtnBioGeneruj = Przycisk(rsBioGeneruj, TabBiografia, 150, 26, QStringLiteral("BtnBioGeneruj"));
    BtnBioZapisz = Przycisk(rsBioZapisz, TabBiografia, 90, 26, QStringLiteral("BtnBioZapisz"));
    BtnBioKopiuj = Przycisk(rsBioKopiuj, TabBiografia, 90, 26, QStringLiteral("BtnBioKopiuj"));
    BtnBioPdf = Przycisk(rsBioPdf, TabBiografia, 90, 26, QStringLiteral("BtnBioPdf"));
    LblBioStan = Szary(QString(), TabBiografia, QStringLiteral("LblBioStan"));
    ub->addWidget(PanelPrzyciskow(QStringLiteral("PanelBioDol"), 50,
        {BtnBioGeneruj, BtnBioZapisz, BtnBioKopiuj, BtnBioPdf, LblBioStan}, TabBiografia));

    TabPlany = strona(QStringLiteral("TabPlany"), rsTabPlany);
    LvPlanyOsoby = new QTreeWidget(TabPlany);
    LvPlanyOsoby->setObjectName(QStringLiteral("LvPlanyOsoby"));
    LvPlanyOsoby->setRootIsDecorated(false);
    LvPlanyOsoby->setEditTriggers(QAbstractItemView::NoEditTriggers);
    BtnPlanDodaj = Przycisk(rsPlanDodaj, TabPlany, 90, 26, QStringLiteral("BtnPlanDodaj"));
    BtnPlanEdytuj = Przycisk(rsPlanEdytuj, TabPlany, 90, 26, QStringLiteral("BtnPlanEdytuj"));
    BtnPlanUsun = Przycisk(rsPlanUsun, TabPlany, 90, 26, QStringLiteral("BtnPlanUsun"));
    BtnPlanGotowe = Przycisk(rsPlanGotowe, TabPlany, 120, 26, QStringLiteral("BtnPlanGotowe"));
    TabPlany->layout()->addWidget(LvPlanyOsoby);
    TabPlany->layout()->addWidget(PanelPrzyciskow(
        QStringLiteral("PanelPlany"), 48, {BtnPlanDodaj, BtnPlanEdytuj, BtnPlanUsun, BtnPlanGotowe}, TabPlany));
    PcKarta->setCurrentIndex(0);

    // The card's commands come with the card; until then they do nothing.
    for (QPushButton* b : rodzic->findChildren<QPushButton*>())
        b->setEnabled(false);
}

// Creates the actions with their names, texts and shortcuts. The object names are the link to the
// code that runs the commands: it looks an action up by name, connects it and enables it, so a
// name changed here has to be changed there too.
void TFormGlowne::ZbudujMenu()
{
    struct TPozycja {
        const char* Nazwa; // nullptr: a separator (named by Separator)
        const TNapis* Tekst;
        QKeySequence Skrot = {};
        const char* Separator = nullptr;
    };
    // Adds the items in the order of the table. An entry without a name is a separator: {nullptr,
    // nullptr, {}, "MnuSep1"} takes the addSeparator branch, so its null text is not read, and the
    // separator is called MnuSep1.
    auto dodaj = [this](QMenu* menu, const QList<TPozycja>& pozycje) {
        for (const TPozycja& p : pozycje) {
            QAction* a = p.Nazwa ? menu->addAction(*p.Tekst) : menu->addSeparator();
            a->setObjectName(QString::fromLatin1(p.Nazwa ? p.Nazwa : p.Separator));
            if (!p.Skrot.isEmpty())
                a->setShortcut(p.Skrot);
            // A command joins when its window is built; until then it is shown
            // and cannot be chosen.
            if (p.Nazwa)
                a->setEnabled(false);
        }
    };
    // The menu and the action that stands for it in the bar get the same name, so a search for a
    // QMenu and a search through Akcja both find it.
    auto menu = [this](const char* nazwa, const TNapis& tekst) {
        QMenu* m = menuBar()->addMenu(tekst);
        m->setObjectName(QString::fromLatin1(nazwa));
        m->menuAction()->setObjectName(QString::fromLatin1(nazwa));
        return m;
    };
    menuBar()->setObjectName(QStringLiteral("MainMenu1"));

    MnuPlik = menu("MnuPlik", rsMnuPlik);
    dodaj(MnuPlik,
        {
            {"MnuNowaBaza", &rsMnuNowaBaza},
            {"MnuOtworz", &rsMnuOtworz},
            {"MnuZmienNazwe", &rsMnuZmienNazwe},
            {"MnuZapiszRodzine", &rsMnuZapiszRodzine},
            {"MnuZapiszKopie", &rsMnuZapiszKopie},
            {"MnuOtworzKopie", &rsMnuOtworzKopie},
            {nullptr, nullptr, {}, "MnuSepKopie"},
            {"MnuImport", &rsMnuImport},
            {"MnuImportGed", &rsMnuImportGed},
            {"MnuSprawdzGed", &rsMnuSprawdzGed},
            {"MnuImportOsoby", &rsMnuImportOsoby},
            {"MnuKolejkaImportu", &rsMnuKolejkaImportu},
            {"MnuZestawImport", &rsMnuZestawImport},
            {"MnuZgodnosc", &rsMnuZgodnosc},
            {"MnuCofnijImport", &rsMnuCofnijImport},
            {"MnuDziennik", &rsMnuDziennik},
            {nullptr, nullptr, {}, "MnuSepEksport"},
            {"MnuEksportGed", &rsMnuEksportGed},
            {nullptr, nullptr, {}, "MnuSep1"},
            {"MnuPlany", &rsMnuPlany},
            {"MnuStatystyki", &rsMnuStatystyki},
            {"MnuWalidator", &rsMnuWalidator},
            {"MnuZapytania", &rsMnuZapytania},
            {nullptr, nullptr, {}, "MnuSep3"},
            {"MnuKoniec", &rsMnuKoniec},
        });
    MnuOsoba = menu("MnuOsoba", rsMnuOsoba);
    dodaj(MnuOsoba,
        {
            {"MnuNowa", &rsMnuNowa, QKeySequence(Qt::Key_Insert)},
            {"MnuEdytuj", &rsMnuEdytuj, QKeySequence(Qt::Key_F2)},
            {"MnuUsun", &rsMnuUsun, QKeySequence(Qt::Key_Delete)},
            {"MnuToJa", &rsMnuToJa},
            {nullptr, nullptr, {}, "MnuSep2"},
            {"MnuNazwiska", &rsMnuNazwiska},
            {"MnuImiona", &rsMnuImiona},
            {nullptr, nullptr, {}, "MnuSepNazwiska"},
            {"MnuDrzewoPotomkow", &rsMnuDrzewoPotomkow},
            {"MnuDrzewoPrzodkow", &rsMnuDrzewoPrzodkow},
            {"MnuWachlarz", &rsMnuWachlarz},
        });
    MnuDiagramy = menu("MnuDiagramy", rsMnuDiagramy);
    dodaj(MnuDiagramy,
        {
            {"MnuDiagramNowy", &rsMnuDiagramNowy},
            {nullptr, nullptr, {}, "MnuSepDiagramy"},
            {"MnuDiagramyZapisane", &rsMnuDiagramyZapisane},
        });
    MnuMapy = menu("MnuMapy", rsMnuMapy);
    dodaj(MnuMapy,
        {
            {"MnuMapaUrodzen", &rsMnuMapaUrodzen},
            {"MnuMapaWedrowek", &rsMnuMapaWedrowek},
            {"MnuMapaParafii", &rsMnuMapaParafii},
            {nullptr, nullptr, {}, "MnuSepPodklad"},
            {"MnuPodkladOsm", &rsMnuPodkladOsm},
            {"MnuPodkladKontur", &rsMnuPodkladKontur},
        });
    // A QActionGroup is exclusive unless told otherwise: ticking one of the two map backgrounds
    // clears the other. Ticking the first one below means the choice starts out made.
    auto* podklad = new QActionGroup(this);
    for (const char* nazwa : {"MnuPodkladOsm", "MnuPodkladKontur"}) {
        QAction* a = Akcja(QString::fromLatin1(nazwa));
        a->setCheckable(true);
        podklad->addAction(a);
    }
    Akcja(QStringLiteral("MnuPodkladOsm"))->setChecked(true);
    MnuArchiwum = menu("MnuArchiwum", rsMnuArchiwum);
    dodaj(MnuArchiwum,
        {
            {"MnuFotografie", &rsMnuFotografie},
            {"MnuDokumenty", &rsMnuDokumenty},
            {"MnuZrodla", &rsMnuZrodla},
            {"MnuArchiwaParafie", &rsMnuArchiwaParafie},
            {"MnuParafie", &rsMnuParafie},
            {"MnuCmentarze", &rsMnuCmentarze},
            {nullptr, nullptr, {}, "MnuSepArchiwum1"},
            {"MnuSlownikMiejsc", &rsMnuSlownikMiejsc},
            {"MnuPanstwa", &rsMnuPanstwa},
            {"MnuAdresy", &rsMnuAdresy},
            {nullptr, nullptr, {}, "MnuSepArchiwum2"},
            {"MnuZawody", &rsMnuZawody},
            {"MnuZaklady", &rsMnuZaklady},
            {"MnuSzkoly", &rsMnuSzkoly},
            {"MnuJednostki", &rsMnuJednostki},
            {nullptr, nullptr, {}, "MnuSepArchiwum3"},
            {"MnuWydHistoryczne", &rsMnuWydHistoryczne},
        });
    MnuPomoc = menu("MnuPomoc", rsMnuPomoc);
    dodaj(MnuPomoc,
        {
            {"MnuInstrukcja", &rsMnuInstrukcja, QKeySequence(Qt::Key_F1)},
            {"MnuEkranPowitalny", &rsMnuEkranPowitalny},
            {"MnuPanelKroku", &rsMnuPanelKroku},
        });
    // The language submenu: its languages come with the language command.
    QMenu* jezyki = MnuPomoc->addMenu(rsMnuJezyk);
    jezyki->setObjectName(QStringLiteral("MnuJezyk"));
    jezyki->menuAction()->setObjectName(QStringLiteral("MnuJezyk"));
    jezyki->menuAction()->setEnabled(false);
    // A second call for the same menu, because items are added at its end: this puts the language
    // submenu between the items above and these.
    dodaj(MnuPomoc,
        {
            {"MnuKlawiatury", &rsMnuKlawiatury},
            {nullptr, nullptr, {}, "MnuSepPomoc"},
            {"MnuOProgramie", &rsMnuOProgramie},
        });
    Akcja(QStringLiteral("MnuPanelKroku"))->setCheckable(true);

    // The popup hangs on no menu of the bar, but it is a child of the window, so Akcja finds its
    // items as well.
    PopupZdjecia = new QMenu(this);
    PopupZdjecia->setObjectName(QStringLiteral("PopupZdjecia"));
    dodaj(PopupZdjecia,
        {
            {"MnuZdjProfilowe", &rsMnuZdjProfilowe},
            {"MnuZdjZdejmijProfil", &rsMnuZdjZdejmijProfil},
            {nullptr, nullptr, {}, "MnuZdjSep1"},
            {"MnuZdjKadr", &rsMnuZdjKadr},
            {"MnuZdjOznacz", &rsMnuZdjOznacz},
            {nullptr, nullptr, {}, "MnuZdjSep2"},
            {"MnuZdjOpis", &rsMnuZdjOpis},
            {"MnuZdjOdepnij", &rsMnuZdjOdepnij},
        });

    // The commands this window runs itself.
    QAction* koniec = Akcja(QStringLiteral("MnuKoniec"));
    // These four are enabled for good. Those that need an open family have to check that
    // themselves, as MnuDziennikClick does.
    koniec->setEnabled(true);
    connect(koniec, &QAction::triggered, this, &TFormGlowne::MnuKoniecClick);
    QAction* powitanie = Akcja(QStringLiteral("MnuEkranPowitalny"));
    powitanie->setEnabled(true);
    connect(powitanie, &QAction::triggered, this, &TFormGlowne::MnuEkranPowitalnyClick);
    QAction* dziennik = Akcja(QStringLiteral("MnuDziennik"));
    dziennik->setEnabled(true);
    connect(dziennik, &QAction::triggered, this, &TFormGlowne::MnuDziennikClick);
    QAction* klawiatury = Akcja(QStringLiteral("MnuKlawiatury"));
    klawiatury->setEnabled(true);
    connect(klawiatury, &QAction::triggered, this, &TFormGlowne::MnuKlawiaturyClick);
}

// Finds an action by its object name: first among the children of the window at any depth, then in
// the lists of the menus, which also show actions owned by others. The first match wins. An
// unknown name gives null, and the callers here use the result unchecked, so the name has to
// exist.
QAction* TFormGlowne::Akcja(const QString& nazwa) const
{
    for (QAction* a : findChildren<QAction*>(nazwa))
        return a;
    for (QMenu* m : findChildren<QMenu*>())
        for (QAction* a : m->actions())
            if (a->objectName() == nazwa)
                return a;
    return nullptr;
}

// Sets titles and widths for the person list, the two tables and the list of plans, and widens the
// left panel if the person list would not fit. The model, the splitter and the card have to exist
// already. It also empties the tables and the plans, so it belongs before any data is shown.
void TFormGlowne::UstawKolumnyListy()
{
    struct TKolumna {
        const TNapis* Tytul;
        int Szerokosc;
    };
    // The person list: its rows are the window's, read through the model.
    // A date column holds a double date with its qualifier ("~04/16.01.1700").
    const int daty = qMax(80, LvOsoby->fontMetrics().horizontalAdvance(QStringLiteral("~00/00.00.0000")) + 14);
    // The order has to match the columns of TModelOsob::data: surname, given names, birth, death.
    // The date width is measured with the font in use: a sample of 84 pixels gives 98, while one
    // of 60 gives the lower limit of 80.
    const QList<TKolumna> osoby = {{&rsKolNazwisko, 130}, {&rsKolImiona, 120}, {&rsKolUr, daty}, {&rsKolZm, daty}};
    QStringList tytulyOsob;
    for (const TKolumna& k : osoby)
        tytulyOsob << QString(*k.Tytul);
    FModelOsob->UstawTytuly(tytulyOsob);
    // The width the list needs as a whole: the frame on both sides, the scroll bar and the
    // columns. With a frame of 1, a bar of 14 and date columns of 98 that is 2 + 14 + 130 + 120 +
    // 98 + 98 = 462.
    int szerokoscListy = 2 * LvOsoby->frameWidth() + LvOsoby->verticalScrollBar()->sizeHint().width();
    for (int i = 0; i < osoby.size(); ++i) {
        LvOsoby->header()->resizeSection(i, osoby[i].Szerokosc);
        szerokoscListy += osoby[i].Szerokosc;
    }
    // The list's panel shows every column, the death date's included.
    const QList<int> czesci = SplitterGlowny->sizes();
    // Moves the handle only when the list is too narrow, and keeps the sum of both parts. With 420
    // and 755 and a need of 462 the parts become 462 and 713. The qMax keeps the card's part from
    // going negative in a narrow window.
    if (czesci.size() == 2 && czesci[0] < szerokoscListy)
        SplitterGlowny->setSizes({szerokoscListy, qMax(0, czesci[0] + czesci[1] - szerokoscListy)});

    auto siatka = [](QTableWidget* s, const QList<TKolumna>& kolumny) {
        s->setRowCount(0);
        s->setColumnCount(int(kolumny.size()));
        for (int i = 0; i < kolumny.size(); ++i) {
            s->setHorizontalHeaderItem(i, new QTableWidgetItem(QString(*kolumny[i].Tytul)));
            s->setColumnWidth(i, kolumny[i].Szerokosc);
        }
    };
    // SgZdarzeniaDblClick goes by the position of a column: the evidence column is number 6,
    // counted from 0. A column added or moved here has to be followed there.
    siatka(SgZdarzenia,
        {{&rsKolZdarzenie, 120}, {&rsKolData, 110}, {&rsKolMiejsce, 160}, {&rsKolOpis, 160}, {&rsKolSkan, 45},
            {&rsKolZr, 45}, {&rsKolDowod, 110}});
    siatka(SgAtrybuty, {{&rsKolPole, 150}, {&rsKolWartosc, 420}});

    const QList<TKolumna> plany = {{&rsKolCzego, 330}, {&rsKolGdzie, 230}, {&rsKolWaznosc, 80}, {&rsKolStan, 100}};
    LvPlanyOsoby->clear();
    LvPlanyOsoby->setColumnCount(int(plany.size()));
    QStringList tytuly;
    for (const TKolumna& k : plany)
        tytuly << QString(*k.Tytul);
    LvPlanyOsoby->setHeaderLabels(tytuly);
    for (int i = 0; i < plany.size(); ++i)
        LvPlanyOsoby->setColumnWidth(i, plany[i].Szerokosc);
}

// The folder's name is appended as it is, so this counts on KatalogProgramu ending in a slash. The
// result ends in one too.
QString TFormGlowne::KatalogKopii() const
{
    return KatalogProgramu() + QStringLiteral("Backup/");
}

// Gives the path of the family file to open at the start; the file itself need not exist, and
// FormShow creates it then. With the setting at "Moja", no Moja.db and a genealogia.db in the
// folder the answer is db/genealogia.db.
QString TFormGlowne::SciezkaRodziny(bool zapisz)
{
    const QString katalog = KatalogProgramu() + QStringLiteral("db/");
    QString nazwa = CzytajUstawienie(QString::fromLatin1(UstRodzina), QStringLiteral("Moja")).trimmed();
    // The name comes from a settings file that can be edited by hand, so it goes through the same
    // rules as a name typed in. A bad one is replaced by the default instead of being reported.
    if (!PoprawnaNazwaRodziny(nazwa))
        nazwa = QStringLiteral("Moja");
    // A family file of older versions of the program.
    const QString stara = QStringLiteral("genealogia");
    // The old name counts only when the chosen family has no file and the old one does. If neither
    // exists the chosen name stays, and the new family is made under it.
    if (!QFileInfo::exists(katalog + nazwa + QStringLiteral(".db"))
        && QFileInfo::exists(katalog + stara + QStringLiteral(".db")))
        nazwa = stara;
    // Writes back the name actually used, so a bad setting or a switch to the old file is settled
    // for the next start.
    if (zapisz)
        ZapiszUstawienie(QString::fromLatin1(UstRodzina), nazwa);
    return katalog + nazwa + QStringLiteral(".db");
}

// Creates a new, empty family from the schema script. It throws when the script is missing, before
// a folder or file has been made; opening the new family is left to the caller.
void TFormGlowne::ZalozRodzine(const QString& sciezka)
{
    const QString skrypt = SciezkaProgramu(QStringLiteral("db/schema.sql"));
    if (!QFileInfo::exists(skrypt))
        throw EKroMainForm(Formatuj(rsBrakSchematu, {QDir::toNativeSeparators(skrypt)}));
    QDir().mkpath(QFileInfo(sciezka).absolutePath());
    // Made under a temporary name and renamed when complete, so that a
    // failure leaves no half-made family behind.
    UtworzRodzine(sciezka, skrypt);
}

// Gives up an opening still in progress, or does nothing when there is none. The timer is stopped
// first, so that no tick asks about an opening that is being taken apart. The call can block for
// as long as the check's thread needs to end.
void TFormGlowne::PorzucOtwieranie()
{
    if (FZegarKontroli)
        FZegarKontroli->stop();
    // Waits for the check's thread.
    FOtwieranie.reset();
}

// Takes over what the opening has read. Index and rows are moved, not copied, so the result is
// empty of both afterwards. With text in the search field the rows of the whole list are not used:
// OdswiezListe searches the new index instead.
void TFormGlowne::PrzyjmijListe(TOtwarcieRodziny& wynik)
{
    FIndeks = std::move(wynik.Indeks);
    if (EdtSzukaj->text().isEmpty()) {
        FOsoby = std::move(wynik.Osoby);
        // The rows are stamped as the whole list in its present state. When a search replaces
        // them, OdswiezListe sees by the stamp that they are worth setting aside.
        FStanOsob = StanCalejListy();
        FModelOsob->Przeladuj();
        PokazPasekStanu();
    } else {
        OdswiezListe();
    }
}

// Ends the browsing during the check, and is reached in two ways. The timer comes with false once
// the thread is done; the first write comes earlier with true, through Db.PrzedZapisem, and then
// Dokoncz is called while the check may still be running. With true an error goes to the writer as
// an exception, and neither the card nor the index is touched.
void TFormGlowne::DokonczOtwarcie(bool zZapisu)
{
    if (!FOtwieranie)
        return;
    // The family closed by a command meanwhile: nothing is left to finish.
    if (!Db.Otwarta() || Db.NumerPolaczenia() != FPolaczenieOtwierane) {
        PorzucOtwieranie();
        return;
    }
    FZegarKontroli->stop();
    // The opening moves into a local, so FOtwieranie is null from here on. A nested call returns
    // at once, and PokazPasekStanu and PokazOsobe treat the check as over.
    const std::unique_ptr<TOtwieranieRodziny> otwieranie = std::move(FOtwieranie);
    // Taken off before Dokoncz, which writes to the file itself: its own writes must not lead back
    // into this method.
    Db.PrzedZapisem = nullptr;
    try {
        // Writing was held back by OtworzRodzine and has to be allowed again before Dokoncz, which
        // brings the periods up to today.
        Db.WznowZapis();
        TKursorCzekania kursor;
        otwieranie->Dokoncz();
    } catch (...) {
        // The family is closed; nothing of it was written.
        const QString tekst = TekstBiezacegoBledu();
        ZamknijRodzine();
        // The write that was waiting must not go on, and the exception stops it; its command shows
        // the message. On the timer's way no command is waiting, so the message is shown here.
        if (zZapisu)
            throw EKroMainForm(tekst);
        Blad(this, rsProgram, tekst);
        return;
    }
    PokazPasekStanu();
    // While the check ran, the card was filled without the periods being extended, so it is read
    // again now. With a write waiting the card is left alone: a command is in the middle of its
    // work and refreshes what it changed.
    if (FOsobaId > 0 && !zZapisu)
        PokazOsobe(FOsobaId);
    // A large family's list came without the index in memory: it is built
    // now that the check is over, before the first search needs it (a write
    // waiting here goes first; the search builds it then).
    if (!zZapisu) {
        try {
            TKursorCzekania kursor;
            FIndeks.Odswiez(Db);
        } catch (const std::exception&) {
            // The search reads it again and tells what failed.
        }
    }
}

// Leaves the window without a family, also when an opening has failed half way. The biography
// comes first, while Db can still take it; then the file is closed and the check's thread waited
// for. It can be called when nothing is open.
void TFormGlowne::ZamknijRodzine()
{
    ZachowajBiografie();
    Db.Zamknij();
    PorzucOtwieranie();
    FIndeks.Wyczysc();
    // A new number makes the stamps of the old family differ from any taken later, even if the
    // change counters of the next connection happen to be equal.
    ++FOtwarcia;
    FOsoby.clear();
    FCalaLista.clear();
    FStanOsob = FStanCalejListy = TStanCalejListy();
    // The model has no rows of its own, so the view has to be told that FOsoby is empty before it
    // draws again.
    FModelOsob->Przeladuj();
    WyczyscKarte();
    PokazPasekStanu();
    PokazRocznice();
    OdswiezPanelKroku();
}

// Closes the family open now, empties the window and opens the given file. What the opening may
// have to ask or show is passed to it as functions in TPytaniaOtwarcia, so the opening itself
// knows no window. On failure no family is left open, not even the one before, and the exception
// goes on to the caller.
void TFormGlowne::OtworzRodzine(const QString& sciezka)
{
    ZachowajBiografie();
    Db.Zamknij();
    PorzucOtwieranie();
    FIndeks.Wyczysc();
    {
        // Without this, clearing the field would start a refresh of the list in the middle of the
        // change from one family to the other.
        const QSignalBlocker cisza(EdtSzukaj);
        EdtSzukaj->clear();
    }
    WyczyscKarte();
    ++FOtwarcia;
    FOsoby.clear();
    FCalaLista.clear();
    FStanOsob = FStanCalejListy = TStanCalejListy();
    FModelOsob->Przeladuj();
    PokazPasekStanu();
    PokazRocznice();
    TPytaniaOtwarcia pytania;
    pytania.KatalogKopii = KatalogKopii();
    pytania.ZgodaNaPodniesienie = [this](int wersja, int wymagana) {
        return Pytanie(this, rsProgram, Formatuj(rsBazaStarsza, {wersja, wymagana}), QMessageBox::Yes | QMessageBox::No,
                   QMessageBox::Yes)
            == QMessageBox::Yes;
    };
    // The wait cursor lasts as long as the object, so it goes away when the work ends, by an
    // exception too.
    pytania.WCzekaniu = [](const std::function<void()>& praca) {
        TKursorCzekania kursor;
        praca();
    };
    pytania.PoPodniesieniu = [this](const TAktualizacja& wynik) { PokazPodniesienie(wynik); };
    pytania.OstrzezenieChmury
        = [this](const QString& usluga, const QString& pelna) { return OstrzezenieChmury(usluga, pelna); };
    pytania.PoEtapie = PoEtapieOtwarcia;
    try {
        auto otwieranie = std::make_unique<TOtwieranieRodziny>(Db, sciezka, pytania);
        // Two ways from here. A file of 40 MiB whose list is ready is shown at once and checked in
        // the background. One of 5 MiB, or one whose list is not ready, is finished first, with
        // the user waiting, and shown after that.
        if (otwieranie->ListaGotowa() && QFileInfo(sciezka).size() >= ProgPrzegladaniaPodczasKontroli) {
            // A large family is shown at once and browsed while its check
            // reads the file: nothing can be written meanwhile, and a write
            // waits for the check (which the timer finishes otherwise, once
            // its thread is done).
            Db.WstrzymajZapis(rsZapisPoKontroli);
            // The first write leads to DokonczOtwarcie, which finishes the opening and lets the
            // write go on, or throws and stops it.
            Db.PrzedZapisem = [this](TKroDb&) { DokonczOtwarcie(true); };
            // Set before the list is shown, because PokazPasekStanu tells by FOtwieranie that the
            // check is still running.
            FOtwieranie = std::move(otwieranie);
            // The number of this connection. If a command has closed the file or opened another by
            // the time the check ends, the numbers differ and DokonczOtwarcie drops the opening.
            FPolaczenieOtwierane = Db.NumerPolaczenia();
            PrzyjmijListe(FOtwieranie->Wynik());
            FZegarKontroli->start();
        } else {
            otwieranie->Dokoncz();
            PrzyjmijListe(otwieranie->Wynik());
        }
    } catch (const EKroRodzina& e) {
        // Never a half-open family: whatever failed, the window is left
        // without one.
        ZamknijRodzine();
        // The error of the library becomes one of this window's kind, with the line breaks of the
        // message prepared for a box. Other exceptions go on unchanged below. In both cases the
        // family is closed first, so whoever shows the message finds the window in order.
        throw EKroMainForm(Linie(e.Komunikat()));
    } catch (...) {
        ZamknijRodzine();
        throw;
    }
    PokazPasekStanu();
    PokazRocznice();
    OdswiezPanelKroku();
}

// Reports an upgrade of the schema: the new version, the trial on a copy and where the backup
// lies. The changes in row counts and the journal's text are added only when there are some, so
// the message has no empty headings.
void TFormGlowne::PokazPodniesienie(const TAktualizacja& wynik)
{
    // The version is read from the database, not taken from the result, so the message tells what
    // the file really holds now.
    QString tekst = Formatuj(rsPodniesiona, {WersjaSchematu(Db), wynik.Krokow}) + kNowaLinia
        + Formatuj(rsProbaNaKopii, {wynik.Proba.CzasSek}) + kNowaLinia
        + Formatuj(rsKopiaSprzed, {QDir::toNativeSeparators(wynik.Kopia)});
    if (!wynik.Proba.ZmianyWierszy.isEmpty())
        tekst += kNowaLinia + kNowaLinia + QString(rsZmianyWierszy) + kNowaLinia + wynik.Proba.ZmianyWierszy;
    if (!wynik.Dziennik.isEmpty())
        tekst += kNowaLinia + kNowaLinia + wynik.Dziennik;
    Informacja(this, rsProgram, tekst);
}

// Warns that the family lies in a folder kept by a cloud service. True means that the warning is
// not wanted again for this family; the opening gets this answer, and nothing is stored here.
bool TFormGlowne::OstrzezenieChmury(const QString& usluga, const QString& pelna)
{
    QMessageBox okno(QMessageBox::Warning, Formatuj(rsFolderChmury, {usluga}),
        Linie(Formatuj(rsOstrzezenieChmury, {usluga, QDir::toNativeSeparators(pelna)})), QMessageBox::NoButton, this);
    okno.setObjectName(QStringLiteral("OstrzezenieChmury"));
    QPushButton* rozumiem = okno.addButton(rsRozumiem, QMessageBox::AcceptRole);
    rozumiem->setObjectName(QStringLiteral("BtnRozumiem"));
    QPushButton* nie = okno.addButton(rsNiePrzypominaj, QMessageBox::RejectRole);
    nie->setObjectName(QStringLiteral("BtnNiePrzypominaj"));
    okno.setDefaultButton(rozumiem);
    // Esc and the closing cross count as having read the warning, not as giving it up. Without
    // this line they could fall to the button with the reject role, which switches the reminder
    // off.
    okno.setEscapeButton(rozumiem);
    okno.exec();
    return okno.clickedButton() == nie;
}

// Shows the state of the family in the status bar, with the full path as a tool tip. The count is
// that of the rows listed now, so during a search it is the number of matches and not the size of
// the family. While FOtwieranie is set the text also says that the check is running.
void TFormGlowne::PokazPasekStanu()
{
    if (Db.Otwarta()) {
        const QFileInfo plik(Db.NazwaPliku());
        const QString stan = Formatuj(rsPasekStanu, {plik.completeBaseName(), qint64(FOsoby.size())});
        LblPasekStanu->setText(FOtwieranie ? Formatuj(rsKontrolaWToku, {stan}) : stan);
        LblPasekStanu->setToolTip(Formatuj(rsPlikRodziny, {QDir::toNativeSeparators(plik.absoluteFilePath())}));
    } else {
        LblPasekStanu->setText(rsRodzinaZamknieta);
        LblPasekStanu->setToolTip(QString());
    }
}

// Fills the bar of anniversaries: today's if there are any, otherwise the first of the coming
// ones, and no bar without either. It is hidden at the start, so each way out that shows nothing
// leaves it hidden, and the text of a closed family does not stay.
void TFormGlowne::PokazRocznice()
{
    PanelRocznice->hide();
    const TZrodloRocznic& zrodlo = OknaGlowne().Rocznice;
    if (!Db.Otwarta() || !zrodlo.Dzis)
        return;
    TRoczniceLista dzis;
    try {
        dzis = zrodlo.Dzis(Db);
    } catch (const EKro&) {
        // The bar is only a reminder: an error leaves it hidden.
        return;
    }
    QString tekst;
    for (int i = 0; i < dzis.size(); ++i) {
        // At most three are written out and the rest are counted. With five today the bar shows
        // three and then "(i jeszcze 2)", since 5 - 3 = 2.
        if (i >= 3) {
            tekst += Formatuj(rsIJeszcze, {qint64(dzis.size() - 3)});
            break;
        }
        if (!tekst.isEmpty())
            tekst += QStringLiteral("     ");
        tekst += TekstRocznicy(dzis[i]);
    }
    if (!tekst.isEmpty()) {
        LblRocznice->setText(Formatuj(rsDzis, {tekst}));
        PanelRocznice->show();
        return;
    }
    if (!zrodlo.Nadchodzace)
        return;
    TRoczniceLista dalej;
    try {
        dalej = zrodlo.Nadchodzace(Db, 7, 1);
    } catch (const EKro&) {
        return;
    }
    if (dalej.isEmpty())
        return;
    // One entry is shown, the first in the order the source returns them. The test for an empty
    // list above is what makes first() allowed.
    const TRocznica& r = dalej.first();
    // The number of days serves twice: it picks the plural form and fills its %d. One day gives
    // "Za 1 dzień:", five give "Za 5 dni:", followed by the text of the anniversary.
    LblRocznice->setText(FormatLiczbyZ(r.DniDo, rsZaDni, {r.DniDo, TekstRocznicy(r)}));
    PanelRocznice->show();
}

// Meant for the start of a command that needs an open family: it shows the warning itself, so on
// false the caller just returns.
bool TFormGlowne::WymagajRodziny()
{
    if (Db.Otwarta())
        return true;
    Ostrzezenie(this, rsProgram, rsOtworzRodzine);
    return false;
}

// The same test as WymagajRodziny, differing only in the wording of the warning.
bool TFormGlowne::WymagajBazy()
{
    if (Db.Otwarta())
        return true;
    Ostrzezenie(this, rsProgram, rsOtworzBaze);
    return false;
}

// A window can be shown more than once. FormShow is put in the queue while the flag is set and
// clears it, so the start runs once even if two calls were queued.
void TFormGlowne::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    if (FPierwszePokazanie)
        // After the window is on the screen, so the splash and any question
        // stand over it.
        QMetaObject::invokeMethod(this, &TFormGlowne::FormShow, Qt::QueuedConnection);
}

// The start of the program's work: the splash if wanted, then the family from the settings,
// created first if its file is missing. A failure is shown, and the window stays usable without a
// family.
void TFormGlowne::FormShow()
{
    if (!FPierwszePokazanie)
        return;
    // Cleared before anything else: the splash and the questions run event loops of their own, in
    // which a second queued call would otherwise start the opening again.
    FPierwszePokazanie = false;
    try {
        if (PokazywacPowitanie())
            PokazPowitanie();
        // True writes the name back to the settings, so the next start looks for the same family.
        const QString sciezka = SciezkaRodziny(true);
        if (!QFileInfo::exists(sciezka))
            ZalozRodzine(sciezka);
        OtworzRodzine(sciezka);
    } catch (...) {
        Blad(this, rsProgram, Formatuj(rsBladOtwarcia, {kNowaLinia, TekstBiezacegoBledu()}));
    }
}

void TFormGlowne::closeEvent(QCloseEvent* e)
{
    // A question that fails is shown and does not hold the window open.
    bool zamknij = true;
    Bezpiecznie(this, [&] { zamknij = ZapytajOZapisBiografii(); });
    // Ignoring the event keeps the window open and makes close() return false, which is how
    // ZapytajORestart learns that the restart is off.
    if (!zamknij) {
        e->ignore();
        return;
    }
    e->accept();
}

// To be asked before a step that would lose an edited biography. False means stop: the window
// stays open, the journal is not shown, the person is not deleted. With no function set there is
// nothing to ask, and the answer is yes.
bool TFormGlowne::ZapytajOZapisBiografii()
{
    const auto pytanie = OknaGlowne().PytanieOBiografie;
    return !pytanie || pytanie(*this);
}

void TFormGlowne::MnuKoniecClick()
{
    close();
}

void TFormGlowne::MnuEkranPowitalnyClick()
{
    Bezpiecznie(this, [&] { PokazPowitanie(); });
}

// For changes that may touch any person, such as an import or an entry undone in the journal.
// Nothing read before is kept: the search, the card, both lists and their stamps are reset, so
// OdswiezListe cannot fall back on the list set aside.
void TFormGlowne::OdswiezPoImporcie()
{
    {
        // The list is loaded once, further down. Without the blocker, clearing a search would load
        // it here as well, before the card and the old rows are gone.
        const QSignalBlocker cisza(EdtSzukaj);
        EdtSzukaj->clear();
    }
    WyczyscKarte();
    FOsoby.clear();
    FCalaLista.clear();
    FStanOsob = FStanCalejListy = TStanCalejListy();
    FModelOsob->Przeladuj();
    OdswiezListe();
    // OdswiezListe shows the bar itself but returns early when no family is open; this call covers
    // that case.
    PokazPasekStanu();
}

void TFormGlowne::MnuDziennikClick()
{
    Bezpiecznie(this, [&] {
        if (!Db.Otwarta()) {
            Informacja(this, rsDziennikZmian, rsOtworzRodzine);
            return;
        }
        if (!ZapytajOZapisBiografii())
            return;
        // The journal opens with the person on the card. Without one it gets the id 0 and an empty
        // name.
        const QString opis = FOsobaId > 0 ? LblOsoba->text() : QString();
        // After each entry undone there, while the window stays open, the
        // list is reloaded and the card cleared: its persons may have
        // changed or gone.
        PokazDziennik(Db, FOsobaId, opis, this, [this] { OdswiezPoImporcie(); });
    });
}

void TFormGlowne::MnuKlawiaturyClick()
{
    Bezpiecznie(this, [&] { WybierzAlfabety(this); });
}

// Fills the language submenu with the languages whose catalogues are installed and ticks the one
// in the settings, or Polish when that one is missing. Each action carries its language code as
// data, and MnuJezykClick goes by that. The submenu has to exist, so ZbudujMenu comes first.
void TFormGlowne::ZbudujMenuJezykow()
{
    FMnuJezyk = findChild<QMenu*>(QStringLiteral("MnuJezyk"));
    const QString ustawiony = CzytajUstawienie(QString::fromLatin1(UstJezyk), QStringLiteral("pl"));
    // By native name; equal names keep the order of the table.
    QStringList kody = ZainstalowaneJezyki(KatalogJezykow());
    // An insertion sort that compares the names, not the codes. With Polski, English, Deutsch the
    // first round puts English before Polski, and the second moves Deutsch two places to the
    // front. Only a strictly greater name is passed, which keeps equal ones in order.
    for (qsizetype i = 1; i < kody.size(); ++i)
        for (qsizetype j = i;
             j > 0 && NazwaJezykaProgramu(kody[j - 1]).compare(NazwaJezykaProgramu(kody[j]), Qt::CaseInsensitive) > 0;
             --j)
            kody.swapItemsAt(j - 1, j);
    auto* grupa = new QActionGroup(FMnuJezyk);
    bool zaznaczony = false;
    for (const QString& kod : kody) {
        QAction* a = FMnuJezyk->addAction(NazwaJezykaProgramu(kod));
        a->setObjectName(QStringLiteral("MnuJezyk_") + kod);
        a->setData(kod);
        a->setCheckable(true);
        grupa->addAction(a);
        a->setChecked(kod == ustawiony);
        zaznaczony = zaznaczony || kod == ustawiony;
        // The signal triggered comes when the user chooses an item, not from setChecked, so the
        // ticks set from code here and in MnuJezykClick do not start the command.
        connect(a, &QAction::triggered, this, [this, a] { MnuJezykClick(a); });
    }
    // The setting names a language whose catalogue is missing.
    if (!zaznaczony)
        for (QAction* a : FMnuJezyk->actions())
            if (a->data().toString() == u"pl")
                a->setChecked(true);
    FMnuJezyk->menuAction()->setEnabled(!kody.isEmpty());
}

// Stores the chosen language and offers a restart, since the running program keeps its texts until
// then. The tick has to follow the setting: the click has moved it already, so it is moved back
// when the writing fails.
void TFormGlowne::MnuJezykClick(QAction* pozycja)
{
    Bezpiecznie(this, [&] {
        const QString kod = pozycja->data().toString();
        const QString ustawiony = CzytajUstawienie(QString::fromLatin1(UstJezyk), QStringLiteral("pl"));
        // The language in the settings was chosen again: nothing to write and nothing to ask.
        if (kod == ustawiony) {
            pozycja->setChecked(true);
            return;
        }
        ZapiszUstawienie(QString::fromLatin1(UstJezyk), kod);
        // Read back from the settings file itself: the default file may hold the
        // same code and hide a write that failed.
        if (CzytajZapisaneUstawienie(QString::fromLatin1(UstJezyk)) != kod) {
            Blad(this, rsProgram, rsJezykBezZapisu);
            // The tick goes back to the language still in the setting.
            for (QAction* a : FMnuJezyk->actions())
                if (a->data().toString() == ustawiony)
                    a->setChecked(true);
            return;
        }
        pozycja->setChecked(true);
        const QString zWiersza = JezykZWierszaPolecen();
        // A restart is offered when it would change something. Choosing another language, not
        // restarting and then going back to the one in use brings no second question. A language
        // from the command line brings it in any case, because the text then says that the switch
        // goes before the setting.
        if (!zWiersza.isEmpty() || kod != JezykNapisow())
            ZapytajORestart(kod, zWiersza);
    });
}

namespace {
// The question as finished strings in one language, so that it can be built once per language and
// put together afterwards.
struct TPytanieORestart {
    QString Tekst, Teraz, Pozniej;
};

// Reads the texts in the language switched on at the moment of the call. The strings are fixed by
// then, so they stay as they are when the language is switched back.
TPytanieORestart PytanieORestart(const QString& kod, const QString& zWiersza)
{
    TPytanieORestart p;
    p.Tekst = Formatuj(rsJezykPoRestarcie, {NazwaJezykaProgramu(kod)});
    if (!zWiersza.isEmpty())
        p.Tekst += QStringLiteral("\r\n\r\n") + Formatuj(rsJezykZWierszaPolecen, {NazwaJezykaProgramu(zWiersza)});
    p.Teraz = rsUruchomPonownie;
    p.Pozniej = rsPozniej;
    return p;
}

// "A / B" for a button, with the shortcut of the first only; A alone when
// both read the same.
QString DwaJezyki(const QString& a, QString b)
{
    // The ampersand marks the shortcut letter, and a button can have one. "&Później" and "&Later"
    // give "&Później / Later"; "&OK" and "OK" read the same without the mark and give "&OK".
    b.remove(QLatin1Char('&'));
    QString bezSkrotu = a;
    bezSkrotu.remove(QLatin1Char('&'));
    return b.isEmpty() || b == bezSkrotu ? a : a + QStringLiteral(" / ") + b;
}
} // namespace

// Asks whether to restart now. For the second wording the program's texts are switched to the
// chosen language for a moment and back again. With "restart" it sets PonownyStart and closes the
// window; the restart itself is not done here.
void TFormGlowne::ZapytajORestart(const QString& kod, const QString& zWiersza)
{
    // Whoever chose a language may not read the one the texts are in now: the
    // question comes in both.
    TPytanieORestart p = PytanieORestart(kod, zWiersza);
    // Stays empty when the chosen language is the one in use or could not be switched on; the
    // question is then asked in one language.
    TPytanieORestart nowe;
    if (kod != JezykNapisow()) {
        PrzelaczJezykNapisow(kod, KatalogJezykow());
        try {
            if (JezykNapisow() == kod)
                nowe = PytanieORestart(kod, zWiersza);
        } catch (...) {
            // The texts of the whole program are switched at this point, so the way out by an
            // exception has to switch them back as the ordinary one does. Otherwise the open
            // window would go on in a mixture of languages.
            PrzywrocJezykNapisow();
            throw;
        }
        PrzywrocJezykNapisow();
    }
    // The second wording is added only when it says something different. Texts without a
    // translation would otherwise stand in the box twice.
    if (!nowe.Tekst.isEmpty() && nowe.Tekst != p.Tekst) {
        p.Tekst += QStringLiteral("\r\n\r\n") + nowe.Tekst;
        p.Teraz = DwaJezyki(p.Teraz, nowe.Teraz);
        p.Pozniej = DwaJezyki(p.Pozniej, nowe.Pozniej);
    }
    QMessageBox okno(QMessageBox::Information, rsProgram, Linie(p.Tekst), QMessageBox::NoButton, this);
    okno.setObjectName(QStringLiteral("PytanieORestart"));
    QPushButton* teraz = okno.addButton(p.Teraz, QMessageBox::AcceptRole);
    teraz->setObjectName(QStringLiteral("BtnUruchomPonownie"));
    QPushButton* pozniej = okno.addButton(p.Pozniej, QMessageBox::RejectRole);
    pozniej->setObjectName(QStringLiteral("BtnPozniej"));
    okno.setDefaultButton(teraz);
    okno.exec();
    if (okno.clickedButton() != teraz)
        return;
    // The restart runs after the event loop, once this window has closed.
    PonownyStart = true;
    // Closing can be refused in the question about the biography. The flag is taken back then, or
    // a later ordinary closing would count as a restart.
    if (!close())
        PonownyStart = false;
}

// --- The person list ---

namespace {
// The class of an exception as its name in the source.
QString NazwaKlasy(const std::exception& e)
{
    // The compiler's name of the class, which GCC and Clang give in encoded form:
    // "St13runtime_error" for std::runtime_error. If it cannot be decoded, the raw form is
    // returned rather than nothing.
    const char* surowa = typeid(e).name();
    int stan = 0;
    // __cxa_demangle allocates its result with malloc, so it has to go back through std::free and
    // not delete.
    std::unique_ptr<char, void (*)(void*)> czytelna(abi::__cxa_demangle(surowa, nullptr, nullptr, &stan), std::free);
    return QString::fromLatin1(stan == 0 && czytelna ? czytelna.get() : surowa);
}

} // namespace

// Connects the list, the search, the card's buttons and the family tree with their handlers, and
// sets which commands are enabled at the start. It runs once, at construction; a second run would
// make each handler answer twice.
void TFormGlowne::PolaczListeIKarte()
{
    connect(EdtSzukaj, &QLineEdit::textChanged, this, &TFormGlowne::EdtSzukajChange);
    // The selection model belongs to the model set in the constructor. A later setModel gives the
    // view a new one, and this connection would have to be made again.
    connect(LvOsoby->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TFormGlowne::LvOsobySelectItem);
    connect(LvOsoby, &QAbstractItemView::doubleClicked, this, &TFormGlowne::LvOsobyDblClick);

    QAction* nowa = Akcja(QStringLiteral("MnuNowa"));
    QAction* edytuj = Akcja(QStringLiteral("MnuEdytuj"));
    QAction* usun = Akcja(QStringLiteral("MnuUsun"));
    connect(nowa, &QAction::triggered, this, &TFormGlowne::MnuNowaClick);
    connect(edytuj, &QAction::triggered, this, &TFormGlowne::MnuEdytujClick);
    connect(usun, &QAction::triggered, this, &TFormGlowne::MnuUsunClick);
    // The menu's shortcuts act in the whole window; an edit claims Delete
    // for its text before the menu sees the key (Qt's shortcut override).
    connect(BtnEdytujOsobe, &QPushButton::clicked, this, &TFormGlowne::MnuEdytujClick);
    connect(BtnDna, &QPushButton::clicked, this, &TFormGlowne::BtnDnaClick);
    BtnDna->setEnabled(true);

    connect(BtnZrodlaZdarzenia, &QPushButton::clicked, this, &TFormGlowne::BtnZrodlaZdarzeniaClick);
    connect(BtnDokZdarzenia, &QPushButton::clicked, this, &TFormGlowne::BtnZrodlaZdarzeniaClick);
    connect(BtnDowodZdarzenia, &QPushButton::clicked, this, &TFormGlowne::BtnDowodZdarzeniaClick);
    connect(SgZdarzenia, &QTableWidget::cellDoubleClicked, this, &TFormGlowne::SgZdarzeniaDblClick);

    // Lets eventFilter see the Down key before the search field does.
    EdtSzukaj->installEventFilter(this);
    // Mouse presses in a tree go to its viewport and not to the tree itself, so the filter has to
    // sit there.
    TvRodzina->viewport()->installEventFilter(this);
    connect(TvRodzina, &QTreeWidget::itemClicked, this, &TFormGlowne::TvRodzinaClick);
    connect(TvRodzina, &QTreeWidget::itemDoubleClicked, this, &TFormGlowne::TvRodzinaDblClick);
    connect(BtnZwiazekDodaj, &QPushButton::clicked, this, &TFormGlowne::BtnZwiazekDodajClick);
    connect(BtnZwiazekZmien, &QPushButton::clicked, this, &TFormGlowne::BtnZwiazekZmienClick);
    connect(BtnZwiazekUsun, &QPushButton::clicked, this, &TFormGlowne::BtnZwiazekUsunClick);
    connect(BtnRodzinaDziecko, &QPushButton::clicked, this, &TFormGlowne::BtnRodzinaDzieckoClick);
    connect(BtnRodzinaOdlacz, &QPushButton::clicked, this, &TFormGlowne::BtnRodzinaOdlaczClick);
    // Each command that opens a window of another library comes with it.
    const TOknaGlowne& okna = OknaGlowne();
    // These four depend on whether their window is there, not on a person: adding needs none, and
    // the event buttons check the chosen row when clicked.
    Akcja(QStringLiteral("MnuNowa"))->setEnabled(bool(okna.EdytujOsobe));
    BtnZrodlaZdarzenia->setEnabled(bool(okna.Cytowania));
    BtnDokZdarzenia->setEnabled(bool(okna.Cytowania));
    BtnDowodZdarzenia->setEnabled(bool(okna.Dowod));
    UstawPoleceniaOsoby();
}

// Sets the commands to match FOsobaId and Db, and has to be called after each change of the person
// on the card; PokazOsobe and WyczyscKarte do so. Deleting a person or a union and detaching a
// child use no function from OknaGlowne, so a person on the card is enough for them.
void TFormGlowne::UstawPoleceniaOsoby()
{
    // The commands that act on the person on the card wait for one, and
    // each that opens a window of another library comes with it.
    const TOknaGlowne& okna = OknaGlowne();
    const bool osoba = FOsobaId > 0 && Db.Otwarta();
    const bool edytor = bool(okna.EdytujOsobe);
    Akcja(QStringLiteral("MnuEdytuj"))->setEnabled(osoba && edytor);
    BtnEdytujOsobe->setEnabled(osoba && edytor);
    Akcja(QStringLiteral("MnuUsun"))->setEnabled(osoba);
    BtnZwiazekDodaj->setEnabled(osoba && bool(okna.Zwiazek));
    BtnZwiazekZmien->setEnabled(osoba && bool(okna.Zwiazek));
    BtnZwiazekUsun->setEnabled(osoba);
    BtnRodzinaDziecko->setEnabled(osoba && bool(okna.WybierzOsobe));
    BtnRodzinaOdlacz->setEnabled(osoba);
    if (FMedia)
        FMedia->UstawPolecenia();
}

// Catches two events before their widgets see them: Down in the search field and a mouse press in
// the family tree. Returning true ends the event there; the rest goes to the base class. Down
// together with a modifier is left to the field.
bool TFormGlowne::eventFilter(QObject* obiekt, QEvent* e)
{
    if (obiekt == EdtSzukaj && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Down
        && static_cast<QKeyEvent*>(e)->modifiers() == Qt::NoModifier) {
        // Down from the search moves into the list: to the chosen row, or
        // the first one.
        if (FModelOsob->rowCount() == 0)
            return true;
        LvOsoby->setFocus();
        QModelIndex indeks = LvOsoby->currentIndex();
        // Right after a search the model was reset, so no row is selected; row 0 is chosen then,
        // which also shows that person on the card. A row still selected is kept, and only the
        // focus moves.
        if (!indeks.isValid() || !LvOsoby->selectionModel()->isRowSelected(indeks.row(), {}))
            LvOsoby->selectionModel()->setCurrentIndex(
                FModelOsob->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        return true;
    }
    if (obiekt == TvRodzina->viewport() && e->type() == QEvent::MouseButtonPress)
        return TvRodzinaMouseDown(static_cast<QMouseEvent*>(e));
    return QMainWindow::eventFilter(obiekt, e);
}

// Describes the state the whole list depends on. Two equal stamps mean that a list read earlier
// can be shown again without a query. With no family open it returns the default stamp, which
// OdswiezListe treats as "no list kept".
TFormGlowne::TStanCalejListy TFormGlowne::StanCalejListy()
{
    TStanCalejListy s;
    if (!Db.Otwarta())
        return s;
    // SQLite counts the changes per connection, from its opening, so two families could show the
    // same numbers. The number of the opening keeps them apart.
    s.Otwarcie = FOtwarcia;
    // Every row this connection inserted, changed or deleted counts (its
    // triggers' too); another program's commit changes the version.
    s.Zmiany = sqlite3_total_changes64(Db.Uchwyt());
    s.Wersja = Db.Liczba(QStringLiteral("PRAGMA data_version"));
    // The names in the rows depend on this language, so a list read under another one must not
    // come back.
    s.Jezyk = JezykNazwOsob();
    return s;
}

// Fills the list for the text in the search field, or with all persons when it holds nothing but
// blanks. The rows are gathered in a local and put in place at the end. It is called for each
// change of the search and after each command that changed persons, so unnecessary reading is
// avoided.
void TFormGlowne::OdswiezListe()
{
    if (!Db.Otwarta())
        return;
    const QString tekst = EdtSzukaj->text();
    const bool cala = tekst.trimmed().isEmpty();
    // Taken before the rows are read: a change that comes in between makes the stamp too old, and
    // the list is read again next time. Taken afterwards, it would vouch for rows that lack the
    // change.
    const TStanCalejListy stan = StanCalejListy();
    // The rows stay as they were when the query fails.
    TOsobyLista nowe;
    // The search was cleared and nothing has changed since the whole list left the screen: it
    // comes back without a query. The first test refuses a default stamp, which stands for no
    // list.
    if (cala && FStanCalejListy.Otwarcie >= 0 && FStanCalejListy == stan) {
        nowe = std::move(FCalaLista);
    } else if (!cala || FIndeks.OdswiezWMiejscu(Db) || !TIndeksOsob::CzytajPorzadek(Db, nowe)) {
        // The whole list comes from the index in memory when it is current
        // or follows the change in place; else a large family's is read off
        // its stored order, and the next search builds the index anew.
        FIndeks.Odswiez(Db);
        // A search always comes through here. For the whole list this is reached when the index
        // followed the changes in place or when CzytajPorzadek gave no rows to use; in the
        // remaining case CzytajPorzadek has filled nowe already and the index is not built.
        nowe = cala ? FIndeks.Cala() : FIndeks.Szukaj(Db, tekst);
    }
    // The whole list leaving the screen for a search's rows is set aside for
    // the search cleared again; it is kept from one search to the next, and
    // goes once the whole list is shown again.
    if (!cala && FStanOsob.Otwarcie >= 0) {
        // FStanOsob holds a real stamp only while the whole list is on the screen. Typing two
        // letters shows it: the first sets the list aside, and at the second the rows are those of
        // a search, so the list set aside earlier is left as it is.
        FCalaLista = std::move(FOsoby);
        FStanCalejListy = FStanOsob;
    } else if (cala) {
        FCalaLista.clear();
        FStanCalejListy = TStanCalejListy();
    }
    FOsoby = std::move(nowe);
    // The rows of a search get the default stamp, so they are never set aside as the whole list.
    FStanOsob = cala ? stan : TStanCalejListy();
    FModelOsob->Przeladuj();
    PokazPasekStanu();
    // Every command that changed persons ends here, so the hints follow
    // each change; a search alone changes nothing and leaves them be.
    if (FKroki)
        FKroki->OdswiezPoZmianieRodziny();
}

void TFormGlowne::OdswiezPanelKroku()
{
    if (FKroki)
        FKroki->OdswiezPanelKroku();
}

void TFormGlowne::EdtSzukajChange()
{
    Bezpiecznie(this, [this] { OdswiezListe(); });
}

// Shows the person of the selected row. An empty selection leaves the card as it is, so a search
// that hides the person does not close the card.
void TFormGlowne::LvOsobySelectItem()
{
    const QModelIndexList wybrane = LvOsoby->selectionModel()->selectedRows();
    if (wybrane.isEmpty())
        return;
    const int i = wybrane.first().row();
    if (i < 0 || i >= FOsoby.size())
        return;
    Bezpiecznie(this, [&] { PokazOsobe(FOsoby.at(i).Id); });
}

void TFormGlowne::LvOsobyDblClick()
{
    if (FOsobaId > 0)
        MnuEdytujClick();
}

// Selects a person in the list, and so shows the card. The first round looks at the rows listed
// now. If the person is not there and a search is on, clearing the field reloads the whole list at
// once through textChanged, and the second round looks there. A person in neither leaves list and
// card unchanged.
void TFormGlowne::PrzejdzDoOsoby(qint64 id)
{
    for (int proba = 0; proba < 2; ++proba) {
        for (int i = 0; i < FOsoby.size(); ++i) {
            if (FOsoby.at(i).Id != id)
                continue;
            const QModelIndex indeks = FModelOsob->index(i, 0);
            // Selecting a row runs LvOsobySelectItem, which fills the card. After a reload the
            // model has been reset and nothing is selected, so the card is filled anew even for
            // the person it shows already.
            LvOsoby->selectionModel()->setCurrentIndex(
                indeks, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            LvOsoby->scrollTo(indeks, QAbstractItemView::EnsureVisible);
            LvOsoby->setFocus();
            // The row was selected already: the selection shows nothing anew.
            if (FOsobaId != id)
                PokazOsobe(id);
            return;
        }
        if (EdtSzukaj->text().isEmpty())
            return;
        // Hidden by the search: the whole list again.
        EdtSzukaj->clear();
    }
}

// The usual end of a command that changed data: the reload drops the selection, and selecting the
// person again refills the card with the new state. With an id of 0 or less only the list is
// reloaded.
void TFormGlowne::OdswiezPoZmianie(qint64 id)
{
    OdswiezListe();
    if (id > 0)
        PrzejdzDoOsoby(id);
}

// Opens the editor for a new person, marked by the id 0. A positive result is the person to be
// shown; otherwise nothing is refreshed.
void TFormGlowne::MnuNowaClick()
{
    Bezpiecznie(this, [&] {
        if (!Db.Otwarta()) {
            Ostrzezenie(this, rsProgram, rsOtworzBaze);
            return;
        }
        // The function is copied out of the shared set, so the running call does not depend on the
        // set staying the same while the dialog is open.
        const TEdytujOsobe edytor = OknaGlowne().EdytujOsobe;
        if (!edytor)
            return;
        // A new person with nothing preset.
        const qint64 id = edytor(Db, 0, QString(), QString(), QString(), this);
        if (id > 0)
            OdswiezPoZmianie(id);
    });
}

// Edits the person on the card. Menu, button and double click all lead here, so the missing person
// is checked here once more although the command is disabled without one.
void TFormGlowne::MnuEdytujClick()
{
    Bezpiecznie(this, [&] {
        if (FOsobaId <= 0) {
            Informacja(this, rsProgram, rsZaznaczOsobe);
            return;
        }
        const TEdytujOsobe edytor = OknaGlowne().EdytujOsobe;
        if (!edytor)
            return;
        const qint64 id = edytor(Db, FOsobaId, QString(), QString(), QString(), this);
        if (id > 0)
            OdswiezPoZmianie(id);
    });
}

void TFormGlowne::MnuUsunClick()
{
    Bezpiecznie(this, [&] {
        if (FOsobaId <= 0 || !Db.Otwarta()) {
            Informacja(this, rsProgram, rsZaznaczOsobe);
            return;
        }
        // Asked before the deletion, because WyczyscKarte further down deals with the biography
        // only when the person is already gone. Cancelling here cancels the deletion.
        if (!ZapytajOZapisBiografii())
            return;
        // Kept in a local: the card is cleared before the work is over, and that sets FOsobaId to
        // 0.
        const qint64 id = FOsobaId;
        const TOsobaKarta karta = KartaOsoby(Db, id);
        // Counts the unions in which the person is a partner, to warn that they lose one. Being a
        // child in a union is not counted, and with no union the sentence is left out.
        const qint64 zwiazkow
            = Db.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM union_partner WHERE person_id = ?"), {ParamLiczba(id)});
        // The journal undoes a deletion like any other change, so the question
        // does not call it final.
        QString tekst = Formatuj(rsUsunacOsobe, {karta.Nazwa, id});
        if (zwiazkow > 0)
            tekst += kNowaLinia + kNowaLinia + FormatLiczbyZ(zwiazkow, rsOsobaWZwiazkach, {zwiazkow});
        QMessageBox pytanie(
            QMessageBox::Warning, rsUsuniecieOsoby, Linie(tekst), QMessageBox::Yes | QMessageBox::No, this);
        pytanie.setObjectName(QStringLiteral("PytanieOUsuniecie"));
        // No is the default, so Enter pressed by habit deletes nothing.
        pytanie.setDefaultButton(QMessageBox::No);
        if (pytanie.exec() != QMessageBox::Yes)
            return;
        UsunOsobe(Db, id);
        WyczyscKarte();
        OdswiezListe();
    });
}

// --- The card ---

void TFormGlowne::WyczyscKarte()
{
    // Has to come first: further down FBioOsobaId and the texts are reset, and nothing would tell
    // any longer whose biography it was.
    ZachowajBiografie();
    FOsobaId = 0;
    FWczytane = {};
    LblOsoba->setText(rsNieWybrano);
    LblPodtytul->clear();
    BtnEdytujOsobe->hide();
    BtnDna->hide();
    FZdarzenia.clear();
    SgZdarzenia->setRowCount(0);
    FSzczegoly.clear();
    SgAtrybuty->setRowCount(0);
    // Both point at nodes of the tree, which clear() deletes. They are reset first, so no handler
    // can find a pointer to a freed node.
    FWezelNieznaniRodzice = nullptr;
    FKliknietyWezel = nullptr;
    TvRodzina->clear();
    FZwiazki.clear();
    MemNotatka->clear();
    MemNotatka->hide();
    LblUdokumentowanie->clear();
    LvPlanyOsoby->clear();
    if (FMedia)
        FMedia->Wyczysc();
    FBioOsobaId = 0;
    FBioZmieniona = false;
    {
        // Clearing the texts is no edit by the user, so the fields are kept from announcing it as
        // a change of the biography.
        const QSignalBlocker c1(MemBioPelna), c2(MemBioSkrocona);
        MemBioPelna->clear();
        MemBioSkrocona->clear();
    }
    LblBioStan->setText(QStringLiteral(" "));
    // The captions lose the counts of the person before, as in "Wydarzenia (12)".
    PcKarta->setTabText(PcKarta->indexOf(TabRodzina), rsTabRodzina);
    PcKarta->setTabText(PcKarta->indexOf(TabZdarzenia), rsTabZdarzenia);
    PcKarta->setTabText(PcKarta->indexOf(TabDokumenty), rsTabDokumenty);
    PcKarta->setTabText(PcKarta->indexOf(TabZdjecia), rsTabZdjecia);
    PcKarta->setTabText(PcKarta->indexOf(TabSzczegoly), rsTabSzczegoly);
    PcKarta->setTabText(PcKarta->indexOf(TabBiografia), rsTabBiografia);
    PcKarta->setTabText(PcKarta->indexOf(TabPlany), rsTabPlany);
    // Comes at the end, as it reads FOsobaId, which is 0 by now, and so switches the commands for
    // a person off.
    UstawPoleceniaOsoby();
}

// Fills the card with a person read from the database. An error in reading the card itself ends
// the filling and goes to the caller; an error in one tab is noted, and the others are still
// filled. It does not touch the list: PrzejdzDoOsoby is the way to move both.
void TFormGlowne::PokazOsobe(qint64 id)
{
    // While the file check runs, the opening extends the periods once it
    // has passed (and the card is shown again then).
    if (!FOtwieranie)
        PrzedluzOkresyDoDzis(&Db);
    // Set before the reading starts, because the commands and the tabs work for this person from
    // now on.
    FOsobaId = id;
    UstawPoleceniaOsoby();
    FWczytane = {};
    const TOsobaKarta karta = KartaOsoby(Db, id);
    // The tabs read the card and the events of this filling once.
    FWczytane.Karta = karta;
    FWczytane.KartaWczytana = true;
    LblOsoba->setText(karta.Nazwa);
    LblOsoba->setToolTip(karta.Nazwa);
    BtnEdytujOsobe->show();
    UstawPrzyciskDna(id);
    LblPodtytul->setText(PodtytulOsoby(karta));

    // The order below matters in one place: the events are read before the details, which use the
    // same events again from FWczytane. The failures are collected here and shown in one box at
    // the end, not one box per tab.
    FAwarieZakladek.clear();
    WczytajZakladke(rsTabZdarzenia, &TFormGlowne::WypelnijZdarzenia, id);
    WczytajZakladke(rsTabRodzina, &TFormGlowne::WypelnijRodzine, id);
    WczytajZakladke(rsTabSzczegoly, &TFormGlowne::WypelnijSzczegoly, id);
    WczytajZakladke(rsTabDokumenty, &TFormGlowne::WypelnijDokumenty, id);
    WczytajZakladke(rsTabZdjecia, &TFormGlowne::WypelnijZdjecia, id);
    WczytajZakladke(rsTabBiografia, &TFormGlowne::WypelnijBiografie, id);
    WczytajZakladke(rsTabPlany, &TFormGlowne::WypelnijPlany, id);
    if (!FAwarieZakladek.isEmpty())
        Blad(this, rsProgram, Linie(Formatuj(rsAwariePaneli, {FAwarieZakladek})));
}

void TFormGlowne::UstawPrzyciskDna(qint64 id)
{
    bool ma = false;
    try {
        ma = OsobaMaDna(Db, id);
    } catch (const std::exception& e) {
        // A damaged link table only hides the button; the card goes on.
        qWarning("DNA: %s", e.what());
    }
    BtnDna->setVisible(ma);
}

// PokazDna returning true means that something was changed there. The card is then filled again,
// which also decides anew whether the DNA button is shown.
void TFormGlowne::BtnDnaClick()
{
    Bezpiecznie(this, [&] {
        if (FOsobaId <= 0)
            return;
        if (PokazDna(Db, FOsobaId, LblOsoba->text(), this))
            PokazOsobe(FOsobaId);
    });
}

// Runs the filling of one tab and turns an exception into a line of the report: the tab, the class
// of the error and its text, as in "  - Plany: EKro: ...". The line break goes before each line
// but the first, so the report has none at its end.
void TFormGlowne::WczytajZakladke(const QString& zakladka, void (TFormGlowne::*wczytaj)(qint64), qint64 id)
{
    try {
        (this->*wczytaj)(id);
    } catch (const std::exception& e) {
        if (!FAwarieZakladek.isEmpty())
            FAwarieZakladek += kNowaLinia;
        FAwarieZakladek += QStringLiteral("  - ") + zakladka + QStringLiteral(": ") + NazwaKlasy(e)
            + QStringLiteral(": ") + TekstBledu(e);
    }
}

// Fills the table of events, its count in the caption and the summary of how well they are
// documented. It is also called on its own after a source was changed, so it must not count on the
// rest of the card being read anew.
void TFormGlowne::WypelnijZdarzenia(qint64 id)
{
    // Emptied first: a failure leaves no rows of the person before.
    FZdarzenia.clear();
    SgZdarzenia->setRowCount(0);
    // The mark is taken off before the query and set after it. If the query fails,
    // WypelnijSzczegoly reads the events itself and does not use those of an earlier filling.
    FWczytane.ZdarzeniaWczytane = false;
    FWczytane.Zdarzenia = ZdarzeniaOsoby(Db, id);
    FWczytane.ZdarzeniaWczytane = true;
    // The rows of the table follow this list one to one: WybraneZdarzenie takes the number of the
    // row as an index into it. Sorting or hiding rows in the table alone would break that.
    FZdarzenia = GrupujWgZakladek(FWczytane.Zdarzenia);
    // The count comes from the filling and not from the size of the list, which can also hold rows
    // that are no events of their own.
    const int ile = WypelnijSiatkeZdarzen(SgZdarzenia, Db, FZdarzenia);
    PcKarta->setTabText(PcKarta->indexOf(TabZdarzenia), Formatuj(rsTabWydarzeniaIle, {ile}));
    LblUdokumentowanie->setText(OpisUdokumentowania(PoliczUdokumentowanie(Db, id)));
    LblUdokumentowanie->setToolTip(LblUdokumentowanie->text());
}

// Builds the tree of parents, unions and children. The pointers to nodes go before the nodes
// themselves, and both queries run before the tree is filled, so an error leaves it empty and not
// half built.
void TFormGlowne::WypelnijRodzine(qint64 id)
{
    FWezelNieznaniRodzice = nullptr;
    FKliknietyWezel = nullptr;
    FZwiazki.clear();
    TvRodzina->clear();
    const TKrewniLista rodzice = RodziceOsoby(Db, id);
    // The order of this list has to stay that of the unions in the tree: WybranyZwiazekIndeks
    // works out the place in the list from the place of the node.
    FZwiazki = ZwiazkiOsoby(Db, id);
    const TDrzewoRodziny drzewo = WypelnijDrzewoRodziny(TvRodzina, rodzice, FZwiazki);
    FWezelNieznaniRodzice = drzewo.NieznaniRodzice;
    PcKarta->setTabText(
        PcKarta->indexOf(TabRodzina), Formatuj(rsTabRodzinaIle, {qint64(FZwiazki.size()), drzewo.Dzieci}));
}

// Fills the table of details and the note. The card and the events come from FWczytane when
// PokazOsobe has just read them for this person; otherwise they are queried here, so the method
// also works by itself.
void TFormGlowne::WypelnijSzczegoly(qint64 id)
{
    FSzczegoly.clear();
    SgAtrybuty->setRowCount(0);
    MemNotatka->hide();
    const TZdarzeniaLista atrybuty = AtrybutyOsoby(Db, id);
    // Only the card carries the person's id, so it answers for the events as well: if it belongs
    // to someone else, neither is used.
    const bool ta = FWczytane.Karta.Id == id;
    const TOsobaKarta karta = ta && FWczytane.KartaWczytana ? FWczytane.Karta : KartaOsoby(Db, id);
    const TZdarzeniaLista zdarzenia = ta && FWczytane.ZdarzeniaWczytane ? FWczytane.Zdarzenia : ZdarzeniaOsoby(Db, id);
    FSzczegoly = WierszeSzczegolow(atrybuty, karta, zdarzenia);
    WypelnijSiatkeSzczegolow(SgAtrybuty, FSzczegoly);
    MemNotatka->setPlainText(karta.Notatka);
    MemNotatka->setVisible(!karta.Notatka.trimmed().isEmpty());
}

void TFormGlowne::WypelnijDokumenty(qint64 id)
{
    FMedia->WypelnijDokumenty(id);
}

void TFormGlowne::WypelnijZdjecia(qint64 id)
{
    FMedia->WypelnijZdjecia(id);
}

// Finds the event chosen in the table for the two buttons beneath it, and tells the user when
// there is none. On true indeks points into FZdarzenia and opis is filled; on false the caller
// must use neither. With no family open it returns false without a message.
bool TFormGlowne::WybraneZdarzenie(int& indeks, QString& opis)
{
    if (!Db.Otwarta())
        return false;
    indeks = SgZdarzenia->currentRow();
    if (indeks < 0 || indeks >= FZdarzenia.size()) {
        Informacja(this, rsProgram, rsWskazZdarzenie);
        return false;
    }
    const TZdarzenieWiersz& w = FZdarzenia.at(indeks);
    // A row can show something that has no record of its own in the events, and then its id is not
    // positive. Sources cannot be attached to it.
    if (w.Id <= 0) {
        Informacja(this, rsProgram, rsNieZdarzenie);
        return false;
    }
    // Makes the heading for the window, such as "name  -  Chrzest 04.05.1890, Kraków". The
    // trimming removes the blank that is left when the event has no date; the place is added only
    // when there is one.
    opis = LblOsoba->text() + QStringLiteral("  -  ") + (w.Nazwa + QLatin1Char(' ') + w.Data).trimmed();
    if (!w.Miejsce.isEmpty())
        opis += QStringLiteral(", ") + w.Miejsce;
    return true;
}

void TFormGlowne::BtnZrodlaZdarzeniaClick()
{
    Bezpiecznie(this, [&] {
        int indeks = -1;
        QString opis;
        const TOknoZdarzenia okno = OknaGlowne().Cytowania;
        if (!WybraneZdarzenie(indeks, opis) || !okno)
            return;
        // True means that sources were changed, so their counts in the table are out of date.
        // Filling it sets the rows to 0 first and loses the current one, so the same row is made
        // current again.
        if (okno(Db, FZdarzenia.at(indeks).Id, opis, this)) {
            WypelnijZdarzenia(FOsobaId);
            SgZdarzenia->setCurrentCell(indeks, 0);
        }
    });
}

// Works like BtnZrodlaZdarzeniaClick, with the window that shows the evidence in place of the one
// for the sources.
void TFormGlowne::BtnDowodZdarzeniaClick()
{
    Bezpiecznie(this, [&] {
        int indeks = -1;
        QString opis;
        const TOknoZdarzenia okno = OknaGlowne().Dowod;
        if (!WybraneZdarzenie(indeks, opis) || !okno)
            return;
        if (okno(Db, FZdarzenia.at(indeks).Id, opis, this)) {
            WypelnijZdarzenia(FOsobaId);
            SgZdarzenia->setCurrentCell(indeks, 0);
        }
    });
}

// A double click on the evidence column opens the evidence, on any other column the sources. The 6
// is the place of that column in UstawKolumnyListy.
void TFormGlowne::SgZdarzeniaDblClick(int, int kolumna)
{
    Bezpiecznie(this, [&] {
        if (kolumna == 6)
            BtnDowodZdarzeniaClick();
        else
            BtnZrodlaZdarzeniaClick();
    });
}

// --- The family tree ---

bool TFormGlowne::TvRodzinaMouseDown(QMouseEvent* e)
{
    // Handles a press in the family tree before the tree does. The first press on a relative only
    // selects; a press on one already selected goes to that person's card. True means that the
    // tree must not see the press any more, false leaves it to the tree.
    if (e->button() != Qt::LeftButton)
        return false;
    QTreeWidgetItem* wezel = TvRodzina->itemAt(e->position().toPoint());
    // Remembered for TvRodzinaClick, which runs when the button is released. By then the current
    // item can be a different one from the node pressed, or the press may have met no node at all.
    FKliknietyWezel = wezel;
    const qint64 osoba = OsobaWezla(wezel);
    if (osoba != 0 && wezel == TvRodzina->currentItem() && wezel->isSelected()) {
        // The tree is rebuilt for the relative: the press ends here.
        FKliknietyWezel = nullptr;
        Bezpiecznie(this, [&] { PrzejdzDoOsoby(osoba); });
        return true;
    }
    return false;
}

// Serves one node, the one for unknown parents: a click on it opens the window for entering them.
// The remembered node is used up at once, so a second signal without a new press does nothing.
void TFormGlowne::TvRodzinaClick()
{
    Bezpiecznie(this, [&] {
        QTreeWidgetItem* wezel = FKliknietyWezel;
        FKliknietyWezel = nullptr;
        if (!wezel || wezel != FWezelNieznaniRodzice || FOsobaId <= 0 || !OknaGlowne().Rodzice)
            return;
        // Kept apart from FOsobaId, so the refresh goes to the person the window was opened for.
        const qint64 osoba = FOsobaId;
        if (OknaGlowne().Rodzice(Db, osoba, this) > 0)
            OdswiezPoZmianie(osoba);
    });
}

void TFormGlowne::TvRodzinaDblClick()
{
    Bezpiecznie(this, [&] {
        const qint64 osoba = OsobaWezla(TvRodzina->currentItem());
        // After the tree's own handling of the click: going there rebuilds it.
        if (osoba != 0)
            QMetaObject::invokeMethod(
                this, [this, osoba] { Bezpiecznie(this, [&] { PrzejdzDoOsoby(osoba); }); }, Qt::QueuedConnection);
    });
}

// --- The family's commands ---

int TFormGlowne::WybranyZwiazekIndeks() const
{
    // Gives the index in FZwiazki of the union the selected node belongs to, or -1. The current
    // item alone is not enough: it can remain after the selection is gone, and a command would
    // then work on a node the user does not see marked.
    const QTreeWidgetItem* wezel = TvRodzina->currentItem();
    if (!wezel || !wezel->isSelected())
        return -1;
    // Climbs to the top node, so a partner's or a child's node stands for its union as well.
    while (wezel->parent())
        wezel = wezel->parent();
    // The first top node belongs to the parents, so the unions start at 1. A child under the
    // second union climbs to top node 2 and gives index 1; the parents' node gives -1, and a node
    // past the last union is turned into -1 too.
    const int k = TvRodzina->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(wezel)) - 1;
    return k >= 0 && k < FZwiazki.size() ? k : -1;
}

// The record id of that union, or 0 when none is selected. The callers test for a positive number.
qint64 TFormGlowne::WybranyZwiazekId() const
{
    const int k = WybranyZwiazekIndeks();
    return k < 0 ? 0 : FZwiazki.at(k).Id;
}

// The person of a selected child's node, or 0. Children stand at least two levels below a top
// node, so a union's own node and those directly under it are ruled out by the test for two
// parents.
qint64 TFormGlowne::WybraneDzieckoId() const
{
    const QTreeWidgetItem* wezel = TvRodzina->currentItem();
    if (!wezel || !wezel->isSelected() || !wezel->parent() || !wezel->parent()->parent())
        return 0;
    return OsobaWezla(wezel);
}

// Opens the union window with 0 in place of a union's id, which asks for a new one with the person
// on the card. A positive result leads to the refresh.
void TFormGlowne::BtnZwiazekDodajClick()
{
    Bezpiecznie(this, [&] {
        if (FOsobaId <= 0) {
            Informacja(this, rsZwiazki, rsZaznaczOsobe);
            return;
        }
        const qint64 osoba = FOsobaId;
        if (!OknaGlowne().Zwiazek)
            return;
        if (OknaGlowne().Zwiazek(Db, 0, osoba, this) > 0)
            OdswiezPoZmianie(osoba);
    });
}

// Edits the union of the selected node; a node of a child or partner will do as well. The person
// on the card is passed too, and stays on it after the refresh.
void TFormGlowne::BtnZwiazekZmienClick()
{
    Bezpiecznie(this, [&] {
        const qint64 zwiazek = WybranyZwiazekId();
        if (zwiazek <= 0) {
            Informacja(this, rsZwiazki, rsZwiazekDoZmiany);
            return;
        }
        const qint64 osoba = FOsobaId;
        if (!OknaGlowne().Zwiazek)
            return;
        if (OknaGlowne().Zwiazek(Db, zwiazek, osoba, this) > 0)
            OdswiezPoZmianie(osoba);
    });
}

void TFormGlowne::BtnZwiazekUsunClick()
{
    Bezpiecznie(this, [&] {
        const int k = WybranyZwiazekIndeks();
        if (k < 0) {
            Informacja(this, rsZwiazki, rsZwiazekDoUsuniecia);
            return;
        }
        // A copy, since the question runs an event loop and the refresh afterwards replaces
        // FZwiazki.
        const TZwiazekInfo z = FZwiazki.at(k);
        // Linie is applied after the names are put in, so it covers the whole text, including what
        // OpisUsuwanegoZwiazku returns.
        const QString tekst
            = Linie(Formatuj(rsUsunacZwiazek, {z.RodzajNazwa, z.PartnerNazwa, OpisUsuwanegoZwiazku(Db, z.Id)}));
        QMessageBox pytanie(QMessageBox::Warning, rsUsuniecieZwiazku, tekst, QMessageBox::Yes | QMessageBox::No, this);
        pytanie.setDefaultButton(QMessageBox::No);
        if (pytanie.exec() != QMessageBox::Yes)
            return;
        const qint64 osoba = FOsobaId;
        UsunZwiazek(Db, z.Id);
        OdswiezPoZmianie(osoba);
    });
}

// Adds an existing or new person as a child of the selected union. The surname is worked out first
// from both partners, to be offered in the window for choosing a person.
void TFormGlowne::BtnRodzinaDzieckoClick()
{
    Bezpiecznie(this, [&] {
        const int k = WybranyZwiazekIndeks();
        if (k < 0) {
            Informacja(this, rsDzieci, rsZwiazekDlaDziecka);
            return;
        }
        // The three values are taken before the window opens. The list of unions is filled again
        // with each refresh, so an index into it would not have to mean the same union later.
        const qint64 osoba = FOsobaId;
        const qint64 zwiazek = FZwiazki.at(k).Id;
        const qint64 partner = FZwiazki.at(k).PartnerId;
        const QString nazwisko = NazwiskoDlaDziecka(Db, osoba, partner);
        if (!OknaGlowne().WybierzOsobe)
            return;
        // The person on the card is passed as the one to leave out, so nobody is offered as their
        // own child. A result of 0 or less means that no one was chosen.
        const qint64 dziecko = OknaGlowne().WybierzOsobe(Db, rsDzieckoWskaz, osoba, nazwisko, rwDziecko, this);
        if (dziecko <= 0)
            return;
        // An inner guard with a title of its own: if the child cannot be added, the message
        // appears under "Dzieci" and the refresh below still runs, so that the card shows what the
        // database holds.
        Bezpiecznie(
            this, [&] { DodajDzieckoWTransakcji(Db, zwiazek, dziecko); }, rsDzieci);
        OdswiezPoZmianie(osoba);
    });
}

void TFormGlowne::BtnRodzinaOdlaczClick()
{
    Bezpiecznie(this, [&] {
        // Both are needed. A union can be found from any node below it, but the second is 0 unless
        // a child's node is selected, so selecting just the union leads to the message.
        const qint64 zwiazek = WybranyZwiazekId();
        const qint64 dziecko = WybraneDzieckoId();
        if (zwiazek <= 0 || dziecko <= 0) {
            Informacja(this, rsDzieci, rsDzieckoDoOdlaczenia);
            return;
        }
        // The name is read from the database by id, not taken from the node, whose text can hold
        // more than the name.
        const QString tekst = Linie(Formatuj(rsOdlaczycDziecko, {KartaOsoby(Db, dziecko).Nazwa}));
        if (Pytanie(this, rsDzieci, tekst, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
            return;
        const qint64 osoba = FOsobaId;
        OdlaczDziecko(Db, zwiazek, dziecko);
        OdswiezPoZmianie(osoba);
    });
}
