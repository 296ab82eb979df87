/*
 * Runs the family statistics dialog: a tree of entries on the left, a result table beside it and,
 * on the right, either a chart or a note on the chosen anniversary. A tree node carries a number;
 * a change of node or filter leads to PokazZestawienie, which reads that number and hands over to
 * PokazWpis, to the missing-information views or to a hint. PokazWpis has the statistics engine
 * fill a list, then passes it to the table and to a chart builder. Anniversaries keep their
 * records in a list parallel to the table rows, from which the note and portrait are found.
 */
#include "analysis/KroStatsForm.h"

#include "analysis/KroBraki.h"
#include "analysis/KroBrakiForm.h"

#include "app/KroJezyk.h"
#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "core/KroDb.h"
#include "persons/KroBio.h"
#include "sources/KroMedia.h"
#include "sources/KroMiniatury.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QLegend>
#include <QLineEdit>
#include <QLocale>
#include <QPieSlice>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

namespace {

// A TNapis pairs a key with the Polish wording. InicjalyPary fetches a text declared elsewhere by
// its key alone, so a key is a name that other code may depend on, while the wording can be edited
// freely as long as its placeholders stay.
const TNapis rsTytul("krostatsform.rstytul", "Statystyki rodziny");
const TNapis rsPlec("krostatsform.rsplec", "Płeć:");
const TNapis rsStulecieF("krostatsform.rsstulecie", "Stulecie:");
const TNapis rsNazwiskoF("krostatsform.rsnazwisko", "Nazwisko:");
const TNapis rsPrzelicz("krostatsform.rsprzelicz", "Przelicz");
const TNapis rsKopiuj("krostatsform.rskopiuj", "Kopiuj");
const TNapis rsZamknij("krostatsform.rszamknij", "Zamknij");
const TNapis rsNotkaTytul("krostatsform.rsnotkatytul", "Notka biograficzna");
const TNapis rsPlecWszyscy("krostatsform.rsplecwszyscy", "wszyscy");
const TNapis rsPlecMezczyzni("krostatsform.rsplecmezczyzni", "mężczyźni");
const TNapis rsPlecKobiety("krostatsform.rspleckobiety", "kobiety");
const TNapis rsWszystkieEpoki("krostatsform.rswszystkieepoki", "wszystkie epoki");
const TNapis rsWiek("krostatsform.rswiek", "%d. wiek");
const TNapis rsNaglowekStatystyki("krostatsform.rsnaglowekstatystyki", "Statystyki");
const TNapis rsRozwinSekcje("krostatsform.rsrozwinsekcje", "Rozwiń sekcję po lewej i wybierz pozycję.");
const TNapis rsBrakDanych("krostatsform.rsbrakdanych", "(brak danych)");
// The two forms of a share that Udzial chooses between: one decimal below 10 percent, whole
// percents from 10 up. The doubled sign prints one percent sign and the second number is the base,
// as in "3.5% z 200".
const TNapis rsUdzialZ("krostatsform.rsudzialz", "%.1f%% z %d");
const TNapis rsUdzialZCaly("krostatsform.rsudzialzcaly", "%.0f%% z %d");
const TNapis rsPozostale("krostatsform.rspozostale", "pozostałe");

const TNapis rsZestStanBazy("krostatsform.rszeststanbazy", "Stan bazy");
const TNapis rsZestKompletnosc("krostatsform.rszestkompletnosc", "Kompletność danych");
const TNapis rsZestImiona("krostatsform.rszestimiona", "Imiona");
const TNapis rsZestNazwiska("krostatsform.rszestnazwiska", "Nazwiska");
const TNapis rsZestMiejsca("krostatsform.rszestmiejsca", "Miejsca urodzenia");
const TNapis rsZestWiekSlubu("krostatsform.rszestwiekslubu", "Wiek zawarcia ślubu");
const TNapis rsZestWiekSlubuCzas("krostatsform.rszestwiekslubuczas", "Wiek ślubu w czasie");
const TNapis rsZestZwiazki("krostatsform.rszestzwiazki", "Najdłuższe związki");
const TNapis rsZestDzieci("krostatsform.rszestdzieci", "Dzieci w rodzinie");
const TNapis rsZestSmiertelnosc("krostatsform.rszestsmiertelnosc", "Śmiertelność dzieci");
const TNapis rsZestNajstarsi("krostatsform.rszestnajstarsi", "Najstarsze osoby");
const TNapis rsZestDlugoscZycia("krostatsform.rszestdlugosczycia", "Długość życia w czasie");
const TNapis rsZestZawody("krostatsform.rszestzawody", "Zawody");
const TNapis rsZestGrupyZawodow("krostatsform.rszestgrupyzawodow", "Grupy zawodów");
const TNapis rsZestZaklady("krostatsform.rszestzaklady", "Zakłady pracy");
const TNapis rsZestSzkoly("krostatsform.rszestszkoly", "Szkoły i uczelnie");
const TNapis rsZestRocznice("krostatsform.rszestrocznice", "Kalendarium rocznic");

const TNapis rsOpisPodsumowanie("krostatsform.rsopispodsumowanie",
    "Stan bazy w liczbach. To punkt odniesienia dla wszystkich pozostałych zestawień - każde z nich liczy tylko tę "
    "część danych, dla której potrzebne informacje są w bazie.");
const TNapis rsOpisKompletnosc("krostatsform.rsopiskompletnosc",
    "Czego w bazie brakuje. Najważniejszy jest ostatni wiersz: dopóki zdarzenia nie mają źródeł, drzewo jest zapisem "
    "tego, co pamiętasz, a nie tego, co udowodniono.");
const TNapis rsOpisImiona("krostatsform.rsopisimiona",
    "Imiona główne osób. Kolumna „Udział” liczy się wśród osób objętych filtrem: ustaw płeć na kobiety, a zobaczysz, "
    "ile procent kobiet w rodzinie nosi dane imię. Filtr stulecia liczy po ROKU URODZENIA, więc pokazuje modę "
    "imienniczą epoki, w której dziecko przyszło na świat.");
const TNapis rsOpisNazwiska("krostatsform.rsopisnazwiska",
    "Nazwiska - używane i rodowe liczone razem, żeby kobiety nie zniknęły z rodu, w którym się urodziły. Jedna osoba "
    "może wejść pod dwoma nazwiskami, jeśli zmieniła je po ślubie.");
const TNapis rsOpisMiejsca("krostatsform.rsopismiejsca",
    "Miejsca urodzenia. Wpisz nazwisko w polu wyżej, żeby zobaczyć, gdzie siedział konkretny ród. Miejsca brane są ze "
    "słownika i z surowego tekstu z importu, więc ta sama wieś może wystąpić w dwóch zapisach.");
const TNapis rsOpisWiekSlubu("krostatsform.rsopiswiekslubu",
    "W jakim wieku brano ślub. Liczone z różnicy lat, nie pełnych dat - w metrykach dzień urodzenia bywa nieznany, a "
    "rok prawie zawsze jest. Wchodzą tylko osoby mające w bazie i datę urodzenia, i datę ślubu.");
const TNapis rsOpisWiekSlubuCzas("krostatsform.rsopiswiekslubuczas",
    "Średni wiek zawarcia małżeństwa stulecie po stuleciu. Kolumna „Z ilu” jest tu ważniejsza od średniej: średnia z "
    "trzech małżeństw nie mówi nic o epoce.");
const TNapis rsOpisZwiazki("krostatsform.rsopiszwiazki",
    "Najdłuższe związki - od ślubu do śmierci pierwszego z małżonków. Wchodzą wyłącznie związki, w których znane są "
    "OBIE daty zgonu; brakująca data wyglądałaby jak małżeństwo trwające do dziś.");
const TNapis rsOpisDzieci("krostatsform.rsopisdzieci",
    "Ile rodzin miało ile dzieci - razem z rodzinami bez ani jednego dziecka, bo i one są rodzinami. Udział liczy się "
    "od WSZYSTKICH związków w bazie. Duża liczba rodzin z jednym dzieckiem zwykle nie znaczy, że tak było - znaczy, że "
    "rodzeństwa jeszcze nie odnalazłeś.");
const TNapis rsOpisSmiertelnosc("krostatsform.rsopissmiertelnosc",
    "Udział zgonów przed piątym rokiem życia wśród dzieci urodzonych w danej dekadzie. Mianownikiem są WYŁĄCZNIE "
    "dzieci ze znaną datą zgonu - inaczej każdy brakujący akt udawałby długie życie. Dekady z mniej niż trzema "
    "przypadkami są pomijane.");
const TNapis rsOpisNajstarsi("krostatsform.rsopisnajstarsi",
    "Najdłużej żyjące osoby w bazie. Sprawdź te z najwyższymi wynikami w dokumentach - rekordowa długowieczność w "
    "drzewie genealogicznym to najczęściej dwie różne osoby scalone w jedną.");
const TNapis rsOpisDlugoscZycia("krostatsform.rsopisdlugosczycia",
    "Średnia długość życia według stulecia urodzenia. Wchodzą tylko osoby z obiema datami. Wynik niższy w epoce lepiej "
    "udokumentowanej zwykle znaczy, że dopiero tam masz akty zgonu dzieci.");
const TNapis rsOpisZawody("krostatsform.rsopiszawody",
    "Zawody ze słownika Archiwum -> Zawody: zawód wykonywany, wyuczony i zawód przy pracy. Jedna osoba liczy się przy "
    "każdym swoim zawodzie raz. Odmiany tego samego zawodu („tkacz”, „tkaczka”) scalisz w słowniku - wtedy policzą "
    "się razem. Filtr stulecia liczy po roku urodzenia.");
const TNapis rsOpisGrupyZawodow("krostatsform.rsopisgrupyzawodow",
    "Grupy zawodów (rolnictwo, rzemiosło, przemysł...) - z pola „Grupa” w słowniku zawodów. Zawód bez grupy stoi w "
    "wierszu „bez grupy”.");
const TNapis rsOpisZaklady("krostatsform.rsopiszaklady",
    "Zakłady pracy ze słownika Archiwum -> Zakłady pracy i liczba osób, które w nich pracowały (wpisy „praca” i "
    "„działalność”).");
const TNapis rsOpisSzkoly("krostatsform.rsopisszkoly",
    "Szkoły i uczelnie ze słownika Archiwum -> Szkoły i liczba osób, które do nich chodziły (wpisy „szkoła lub kurs” "
    "i „ukończenie szkoły”).");
// The two months promised here are the 60 days that PokazRocznice asks for; the two have to change
// together.
const TNapis rsOpisRocznice("krostatsform.rsopisrocznice",
    "Rocznice na dziś i na najbliższe dwa miesiące. Liczone są tylko zdarzenia ze znanym dniem i miesiącem.");

const TNapis rsKolCo("krostatsform.rskolco", "Co");
const TNapis rsKolJest("krostatsform.rskoljest", "Jest");
const TNapis rsKolIle("krostatsform.rskolile", "Ile");
const TNapis rsKolUdzial("krostatsform.rskoludzial", "Udział");
const TNapis rsKolImie("krostatsform.rskolimie", "Imię");
const TNapis rsKolOsob("krostatsform.rskolosob", "Osób");
const TNapis rsKolNazwisko("krostatsform.rskolnazwisko", "Nazwisko");
const TNapis rsKolMiejscowosc("krostatsform.rskolmiejscowosc", "Miejscowość");
const TNapis rsKolWiek("krostatsform.rskolwiek", "Wiek");
const TNapis rsKolSlubow("krostatsform.rskolslubow", "Ślubów");
const TNapis rsKolStulecie("krostatsform.rskolstulecie", "Stulecie");
const TNapis rsKolSrednia("krostatsform.rskolsrednia", "Średnia");
const TNapis rsKolZIlu("krostatsform.rskolzilu", "Z ilu");
const TNapis rsKolMalzonkowie("krostatsform.rskolmalzonkowie", "Małżonkowie");
const TNapis rsKolLat("krostatsform.rskollat", "Lat");
const TNapis rsKolOkres("krostatsform.rskolokres", "Okres");
const TNapis rsKolDzieci("krostatsform.rskoldzieci", "Dzieci");
const TNapis rsKolRodzin("krostatsform.rskolrodzin", "Rodzin");
const TNapis rsKolDekada("krostatsform.rskoldekada", "Dekada");
const TNapis rsKolProcent("krostatsform.rskolprocent", "Procent");
const TNapis rsKolPrzypadki("krostatsform.rskolprzypadki", "Przypadki");
const TNapis rsKolOsoba("krostatsform.rskolosoba", "Osoba");
const TNapis rsKolZawod("krostatsform.rskolzawod", "Zawód");
const TNapis rsKolGrupa("krostatsform.rskolgrupa", "Grupa");
const TNapis rsKolZaklad("krostatsform.rskolzaklad", "Zakład pracy");
const TNapis rsKolSzkola("krostatsform.rskolszkola", "Szkoła");
const TNapis rsKolKiedy("krostatsform.rskolkiedy", "Kiedy");
const TNapis rsKolKtora("krostatsform.rskolktora", "Która");
const TNapis rsKolKto("krostatsform.rskolkto", "Kto");

const TNapis rsWykresIleDanych("krostatsform.rswykresiledanych", "Ile danych mamy");
const TNapis rsWykresImiona("krostatsform.rswykresimiona", "Najczęstsze imiona");
const TNapis rsWykresNazwiska("krostatsform.rswykresnazwiska", "Najczęstsze nazwiska");
const TNapis rsWykresMiejsca("krostatsform.rswykresmiejsca", "Gdzie się rodzili");
const TNapis rsWykresWiekSlubu("krostatsform.rswykreswiekslubu", "Wiek zawarcia ślubu");
const TNapis rsWykresSredniWiekSlubu("krostatsform.rswykressredniwiekslubu", "Średni wiek ślubu");
const TNapis rsWykresZwiazki("krostatsform.rswykreszwiazki", "Najdłuższe związki (lat)");
const TNapis rsWykresDzieci("krostatsform.rswykresdzieci", "Ile rodzin miało ile dzieci");
const TNapis rsWykresSmiertelnosc("krostatsform.rswykressmiertelnosc", "Zgony przed 5. rokiem życia (%)");
const TNapis rsWykresNajstarsi("krostatsform.rswykresnajstarsi", "Najstarsze osoby (lat)");
const TNapis rsWykresDlugoscZycia("krostatsform.rswykresdlugosczycia", "Średnia długość życia");
const TNapis rsWykresZawody("krostatsform.rswykreszawody", "Najczęstsze zawody");
const TNapis rsWykresGrupy("krostatsform.rswykresgrupy", "Grupy zawodów");
const TNapis rsWykresZaklady("krostatsform.rswykreszaklady", "Gdzie pracowano");
const TNapis rsWykresSzkoly("krostatsform.rswykresszkoly", "Gdzie się uczono");

const TNapis rsPodsOsoby("krostatsform.rspodsosoby", "Osoby");
// The leading spaces indent the rows by sex under the row of all persons. They belong to the text
// because the table is flat and has no levels of its own.
const TNapis rsPodsMezczyzni("krostatsform.rspodsmezczyzni", "   w tym mężczyźni");
const TNapis rsPodsKobiety("krostatsform.rspodskobiety", "   w tym kobiety");
const TNapis rsPodsPlecNieustalona("krostatsform.rspodsplecnieustalona", "   płeć nieustalona");
const TNapis rsPodsZmarle("krostatsform.rspodszmarle", "Osoby zmarłe");
const TNapis rsPodsZdarzenia("krostatsform.rspodszdarzenia", "Zdarzenia");
const TNapis rsPodsZwiazki("krostatsform.rspodszwiazki", "Związki");
const TNapis rsPodsDzieci("krostatsform.rspodsdzieci", "Dzieci przypisanych do rodzin");
const TNapis rsPodsMiejscowosci("krostatsform.rspodsmiejscowosci", "Miejscowości");
const TNapis rsPodsZrodla("krostatsform.rspodszrodla", "Źródła");
const TNapis rsPodsCytowania("krostatsform.rspodscytowania", "Cytowania");
const TNapis rsPodsDokumenty("krostatsform.rspodsdokumenty", "Dokumenty w magazynie");
const TNapis rsPodsPlany("krostatsform.rspodsplany", "Plany poszukiwań");
const TNapis rsPodsRokNajwcz("krostatsform.rspodsroknajwcz", "Najwcześniejszy rok");
const TNapis rsPodsRokNajpozn("krostatsform.rspodsroknajpozn", "Najpóźniejszy rok");
const TNapis rsPodzialPlci("krostatsform.rspodzialplci", "Podział według płci");
const TNapis rsWykresMezczyzni("krostatsform.rswykresmezczyzni", "mężczyźni");
const TNapis rsWykresKobiety("krostatsform.rswykreskobiety", "kobiety");
const TNapis rsWykresNieustalona("krostatsform.rswykresnieustalona", "nieustalona");

const TNapis rsDziesWielkie("krostatsform.rsdziswielkie", "DZIŚ");
const TNapis rsSkrotUrodzenie("krostatsform.rsskroturodzenie", "ur.");
const TNapis rsSkrotSlub("krostatsform.rsskrotslub", "śl.");
const TNapis rsSkrotZgon("krostatsform.rsskrotzgon", "zg.");
const TNapis rsDzisNic("krostatsform.rsdzisnic", "(dziś nie wypada żadna rocznica)");
// Three plural forms split by bars, as Polish needs them for one, a few and many. FormatLiczby
// receives the number of days together with this text, so 1 reads "za 1 dzień".
const TNapis rsZaDni("krostatsform.rszadni", "za %d dzień|za %d dni|za %d dni");
// The number of the anniversary and the short word for its kind: 12 and a birth give "12. ur.".
const TNapis rsKtora("krostatsform.rsktora", "%d. %s");
const TNapis rsWskazRocznice("krostatsform.rswskazrocznice", "Wskaż rocznicę w tabeli obok.");
const TNapis rsBrakOpisuZwiazku("krostatsform.rsbrakopisuzwiazku",
    "Nie napisano jeszcze opisu tego związku.\r\n\r\nWpisz go w oknie związku - przycisk „Opis związku”. Wersja "
    "skrócona pokaże się tutaj.");
const TNapis rsBrakBiografii("krostatsform.rsbrakbiografii",
    "Nie napisano jeszcze biografii tej osoby.\r\n\r\nWpisz ją na karcie osoby, w zakładce „Biografia”. Wersja "
    "skrócona pokaże się tutaj.");

const TNapis rsNaglowekBraki("krostatsform.rsnaglowekbraki", "Brakujące informacje");
const TNapis rsKolNiespojnosc("krostatsform.rskolniespojnosc", "Niespójność");
const TNapis rsKolCzegoBrakuje("krostatsform.rskolczegobrakuje", "Czego brakuje");
const TNapis rsKolRekordow("krostatsform.rskolrekordow", "Rekordów");
const TNapis rsKliknijPozycje(
    "krostatsform.rskliknijpozycje", "Kliknij pozycję albo naciśnij Enter, żeby zobaczyć listę.");
const TNapis rsBrakiRazem("krostatsform.rsbrakirazem",
    "Rekordów z brakami razem: %d. Wybierz pozycję z gałęzi po lewej, żeby zobaczyć listę i poprawić ją na miejscu.");
const TNapis rsLicznikBrakow("krostatsform.rslicznikbrakow", "%s (%d)");

// The index in this table is the kind of an entry. The same index selects the description in
// kOpisy, the case in PokazWpis and the filters in UstawFiltry, and the tree stores it plus 1. A
// new entry therefore goes into all of these at the same position, and the anniversaries at 16 are
// also addressed by number.
const TNapis* const kPodpisy[17] = {&rsZestStanBazy, &rsZestKompletnosc, &rsZestImiona, &rsZestNazwiska,
    &rsZestMiejsca, &rsZestWiekSlubu, &rsZestWiekSlubuCzas, &rsZestZwiazki, &rsZestDzieci, &rsZestSmiertelnosc,
    &rsZestNajstarsi, &rsZestDlugoscZycia, &rsZestZawody, &rsZestGrupyZawodow, &rsZestZaklady, &rsZestSzkoly,
    &rsZestRocznice};
// Parallel to kPodpisy: the text at an index describes the entry captioned at that index.
// PokazZestawienie limits the index to 0..16 before it reads from here.
const TNapis* const kOpisy[17] = {&rsOpisPodsumowanie, &rsOpisKompletnosc, &rsOpisImiona, &rsOpisNazwiska,
    &rsOpisMiejsca, &rsOpisWiekSlubu, &rsOpisWiekSlubuCzas, &rsOpisZwiazki, &rsOpisDzieci, &rsOpisSmiertelnosc,
    &rsOpisNajstarsi, &rsOpisDlugoscZycia, &rsOpisZawody, &rsOpisGrupyZawodow, &rsOpisZaklady, &rsOpisSzkoly,
    &rsOpisRocznice};

// The role under which column 0 of a tree node keeps its number: 0 for a heading, 1 to 17 for a
// statistics entry (its index in kPodpisy plus 1), and 1000 plus the category for missing
// information. With k = 4, "Miejsca urodzenia" is stored as 5.
constexpr int kRola = Qt::UserRole;
// The background of anniversary rows whose record has Aktualna false.
const QColor kSzary(0xE2, 0xE2, 0xE2);

// Lower case with the Polish diacritics taken off, for the order of the tree.
QString Zloz(const QString& s)
{
    // The two strings are parallel: the letter at a position in the first is replaced by the one
    // at the same position in the second, so they must keep equal length and order. Capitals with
    // diacritics go straight to a small plain letter, which is why the loop lowers just A to Z by
    // itself. "Śmiertelność" becomes "smiertelnosc" and sorts among the words in s, not after z.
    static const QString z = QStringLiteral("ąćęłńóśźżĄĆĘŁŃÓŚŹŻ");
    static const QString na = QStringLiteral("acelnoszzacelnoszz");
    QString t;
    for (QChar c : s) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
        const auto i = z.indexOf(c);
        t += i >= 0 ? na.at(i) : c;
    }
    return t;
}

// Writes a number in the user's locale, with one decimal when ulamki is set and rounded to a whole
// number otherwise. Under Polish settings 24.5 with decimals reads "24,5".
QString Liczba(double v, bool ulamki)
{
    return QLocale().toString(v, 'f', ulamki ? 1 : 0);
}

// The percent with the user's decimal separator.
QString Udzial(double p, qint32 razem)
{
    // The limit is tested before rounding, so 9.96 still takes the one-decimal form and reads as
    // 10 with a decimal zero.
    const bool jedno = p < 10;
    const QString t = Formatuj(jedno ? rsUdzialZ : rsUdzialZCaly, {p, razem});
    // The percent is found again in the finished text by its form with a dot and swapped for the
    // local form: "3.5% z 200" becomes "3,5% z 200". The search must use the same number of
    // decimals as the template, or nothing would be found and the dot would stay. The base is a
    // whole number, so it cannot match a text such as "3.5".
    return QString(t).replace(QString::number(p, 'f', jedno ? 1 : 0), QLocale().toString(p, 'f', jedno ? 1 : 0));
}

} // namespace

// Shortens every word but the last to its first character and a full stop: "Jan Maria Kowalski"
// gives "J. M. Kowalski". A text of one word, or an empty one, comes back trimmed and otherwise
// unchanged, so a lone surname is not cut down.
QString InicjalyImion(const QString& tekst)
{
    const QString t = tekst.trimmed();
    const QStringList slowa = t.split(QLatin1Char(' '));
    if (slowa.size() < 2)
        return t;
    QString w;
    for (int i = 0; i + 1 < slowa.size(); ++i) {
        const QString s = slowa.at(i).trimmed();
        // Double spaces inside the name make empty words in the split; without this skip the
        // reading of their first character would go out of range.
        if (s.isEmpty())
            continue;
        // One whole character, a surrogate pair too.
        const int dl = s.at(0).isHighSurrogate() && s.size() > 1 ? 2 : 1;
        w += s.left(dl) + QStringLiteral(". ");
    }
    return w + slowa.last();
}

// Shortens the names of a couple for the bar labels. The text is cut at the first occurrence of
// the conjunction and both halves go through InicjalyImion: if the conjunction is " i ", "Jan
// Kowalski i Anna Nowak" becomes "J. Kowalski i A. Nowak". A text without the conjunction is taken
// as one person, so the method also serves the table of the oldest persons.
QString InicjalyPary(const QString& tekst)
{
    // The statistics engine's pair conjunction, in the current language.
    const QString sp = Napis(QStringLiteral("krostats.rsspojnikpary"));
    const auto i = tekst.indexOf(sp);
    if (i < 0)
        return InicjalyImion(tekst);
    // InicjalyImion trims its result, so the conjunction is put back exactly as found, with
    // whatever spaces it holds.
    return InicjalyImion(tekst.left(i)) + sp + InicjalyImion(tekst.mid(i + sp.size()));
}

TKoloweZKwadratami::TKoloweZKwadratami(QObject* rodzic)
    : QPieSeries(rodzic)
{
}

// Gives the one table of callbacks through which the dialog reaches the missing-information
// categories by plain number. It is created at the first call and handed out by reference, so a
// change made through the reference is seen by all later callers. The dialog tests a callback
// before calling it and leaves out what an empty one would provide.
TBrakiStatystyk& BrakiStatystyk()
{
    // The missing-information lists and their window of this library.
    static TBrakiStatystyk braki {
        [](int k) { return NazwaKategoriiBraku(TKategoriaBraku(k)); },
        [](int k) { return OpisKategoriiBraku(TKategoriaBraku(k)); },
        [](int k) { return BrakJestNiespojnoscia(TKategoriaBraku(k)); },
        [](TKroDb& db, int k) { return LiczbaBrakow(db, TKategoriaBraku(k)); },
        [](TKroDb& db, int k) { return PokazBraki(db, TKategoriaBraku(k)); },
    };
    return braki;
}

// Opens the dialog modally and returns when it is closed. The dialog keeps a reference to db, not
// a copy, and lives on the stack here, so the connection must stay valid for the length of this
// call.
void PokazStatystyki(TKroDb& db, const QString& katalogProgramu, QWidget* wlasciciel)
{
    TFormStatystyki okno(db, katalogProgramu, wlasciciel);
    okno.exec();
}

// Builds the widgets and wires them, but reads nothing from the database: the tree and the two
// filter boxes stay empty until the first showEvent. Signals are connected at the end, when all
// the widgets their handlers touch exist.
TFormStatystyki::TFormStatystyki(TKroDb& db, const QString& katalogProgramu, QWidget* wlasciciel)
    : QDialog(wlasciciel)
    , Db(db)
    , KatalogProgramu(katalogProgramu)
{
    setObjectName(QStringLiteral("FormStatystyki"));
    setWindowTitle(rsTytul);
    setSizeGripEnabled(true);

    PanelGora = new QWidget(this);
    PanelGora->setFixedHeight(44);
    LblPlec = new QLabel(rsPlec, PanelGora);
    CbPlec = new QComboBox(PanelGora);
    CbPlec->setObjectName(QStringLiteral("CbPlec"));
    CbPlec->setFixedWidth(140);
    LblPlec->setBuddy(CbPlec);
    LblStulecie = new QLabel(rsStulecieF, PanelGora);
    CbStulecie = new QComboBox(PanelGora);
    CbStulecie->setObjectName(QStringLiteral("CbStulecie"));
    CbStulecie->setFixedWidth(140);
    LblStulecie->setBuddy(CbStulecie);
    LblNazwisko = new QLabel(rsNazwiskoF, PanelGora);
    EdtNazwisko = new QLineEdit(PanelGora);
    EdtNazwisko->setObjectName(QStringLiteral("EdtNazwisko"));
    EdtNazwisko->setFixedWidth(170);
    LblNazwisko->setBuddy(EdtNazwisko);
    BtnOdswiez = Przycisk(rsPrzelicz, PanelGora, 90, 28, QStringLiteral("BtnOdswiez"));
    auto* gora = new QHBoxLayout(PanelGora);
    gora->setContentsMargins(8, 4, 8, 4);
    for (QWidget* w : std::initializer_list<QWidget*> {LblPlec, CbPlec, LblStulecie, CbStulecie, LblNazwisko,
             EdtNazwisko, BtnOdswiez})
        gora->addWidget(w);
    gora->addStretch();

    SplitterLewy = new QSplitter(Qt::Horizontal, this);
    SplitterLewy->setChildrenCollapsible(false);
    // The order in which children are created in the splitter fixes their index: 0 tree, 1 table,
    // 2 chart, 3 note. The stretch factors and the four-number lists given to setSizes, here and
    // in PokazWykres, PokazNotkePanel and PokazWpis, rely on it.
    TvZestawienia = new QTreeWidget(SplitterLewy);
    TvZestawienia->setObjectName(QStringLiteral("TvZestawienia"));
    TvZestawienia->setHeaderHidden(true);
    TvZestawienia->setRootIsDecorated(true);
    TvZestawienia->setMinimumWidth(180);
    SgWynik = new QTableWidget(SplitterLewy);
    SgWynik->setObjectName(QStringLiteral("SgWynik"));
    SgWynik->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SgWynik->setSelectionBehavior(QAbstractItemView::SelectRows);
    SgWynik->setSelectionMode(QAbstractItemView::SingleSelection);
    SgWynik->verticalHeader()->hide();
    SgWynik->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    SgWynik->setShowGrid(true);
    ChartWynik = new QChartView(SplitterLewy);
    ChartWynik->setObjectName(QStringLiteral("ChartWynik"));
    ChartWynik->setRenderHint(QPainter::Antialiasing);
    ChartWynik->setMinimumWidth(260);
    Wykres()->setBackgroundBrush(palette().button());
    Wykres()->setTitleBrush(QBrush(Qt::blue));
    Wykres()->legend()->hide();
    PanelNotka = new QWidget(SplitterLewy);
    PanelNotka->setObjectName(QStringLiteral("PanelNotka"));
    LblNotkaTytul = new QLabel(rsNotkaTytul, PanelNotka);
    QFont gruba = LblNotkaTytul->font();
    gruba.setBold(true);
    LblNotkaTytul->setFont(gruba);
    PanelPortret = new QWidget(PanelNotka);
    PanelPortret->setObjectName(QStringLiteral("PanelPortret"));
    PanelPortret->setFixedHeight(180);
    ImgPortret = new QLabel(PanelPortret);
    ImgPortret->setObjectName(QStringLiteral("ImgPortret"));
    ImgPortret->setGeometry(10, 10, 220, 160);
    PanelPortret->hide();
    LblNotkaTresc = new QLabel(PanelNotka);
    LblNotkaTresc->setObjectName(QStringLiteral("LblNotkaTresc"));
    LblNotkaTresc->setWordWrap(true);
    LblNotkaTresc->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* notka = new QVBoxLayout(PanelNotka);
    notka->addWidget(LblNotkaTytul);
    notka->addWidget(PanelPortret);
    notka->addWidget(LblNotkaTresc, 1);
    // The dialog starts in the chart layout. PokazWykres and PokazNotkePanel later swap the
    // panels, judging by isHidden, which reports an explicit hide and does not depend on the
    // dialog being on screen.
    PanelNotka->hide();
    SplitterLewy->setStretchFactor(0, 0);
    SplitterLewy->setStretchFactor(1, 0);
    SplitterLewy->setStretchFactor(2, 1);
    SplitterLewy->setStretchFactor(3, 1);
    SplitterLewy->setSizes({250, 400, 430, 430});

    auto* dol = new QHBoxLayout;
    LblOpis = Szary(QString(), this, QStringLiteral("LblOpis"));
    LblOpis->setWordWrap(true);
    LblOpis->setMinimumHeight(58);
    LblOpis->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    BtnKopiuj = Przycisk(rsKopiuj, this, 90, 28, QStringLiteral("BtnKopiuj"));
    BtnZamknij = Przycisk(rsZamknij, this, 90, 28, QStringLiteral("BtnZamknij"));
    dol->addWidget(LblOpis, 1);
    dol->addWidget(BtnKopiuj, 0, Qt::AlignTop);
    dol->addWidget(BtnZamknij, 0, Qt::AlignTop);

    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(6, 6, 6, 6);
    uklad->addWidget(PanelGora);
    uklad->addWidget(SplitterLewy, 1);
    uklad->addLayout(dol);
    resize(1120, 680);

    // Wypelnianie is set while the tree is being built; without the test, clearing the tree and
    // setting its current node would start statistics on a half-built tree.
    connect(TvZestawienia, &QTreeWidget::currentItemChanged, this, [this] {
        if (!Wypelnianie)
            Bezpiecznie(this, [&] { PokazZestawienie(); });
    });
    // Two filters are needed because mouse presses arrive at the viewport of the tree, while key
    // presses go to the tree widget that has the focus.
    TvZestawienia->viewport()->installEventFilter(this);
    TvZestawienia->installEventFilter(this);
    // Opens the list of a missing-information node that was pressed with the left button. The
    // press has already changed the current node and so shown its count in the table; the list
    // window follows on the click. The remembered node is cleared first, so one press opens one
    // window and nothing stale is left for the next click.
    connect(TvZestawienia, &QTreeWidget::itemClicked, this, [this] {
        QTreeWidgetItem* w = KliknietyWezel;
        KliknietyWezel = nullptr;
        if (w && w->data(0, kRola).toInt() >= 1000)
            Bezpiecznie(this, [&] { OtworzListeBrakow(w->data(0, kRola).toInt() - 1000); });
    });
    // The counters in the branch cost a count per category, so they are worked out when the branch
    // is unfolded and not while the dialog opens.
    connect(TvZestawienia, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* w) {
        if (w == WezelBrakow)
            Bezpiecznie(this, [&] { OdswiezLicznikiBrakow(w); });
    });
    connect(CbPlec, &QComboBox::currentIndexChanged, this, &TFormStatystyki::FiltrZmieniony);
    connect(CbStulecie, &QComboBox::currentIndexChanged, this, &TFormStatystyki::FiltrZmieniony);
    // editingFinished comes on Enter or when the field loses the focus, so the places of birth are
    // not queried again for each letter typed.
    connect(EdtNazwisko, &QLineEdit::editingFinished, this, &TFormStatystyki::FiltrZmieniony);
    connect(BtnOdswiez, &QPushButton::clicked, this, &TFormStatystyki::FiltrZmieniony);
    // The first argument is the new row counted from 0, or -1 for none. PokazNotke counts rows
    // from 1, so -1 arrives as 0 and leads to the hint instead of a record.
    connect(SgWynik, &QTableWidget::currentCellChanged, this,
        [this](int wiersz) { Bezpiecznie(this, [&] { PokazNotke(wiersz + 1); }); });
    connect(BtnKopiuj, &QPushButton::clicked, this, &TFormStatystyki::BtnKopiujClick);
    connect(BtnZamknij, &QPushButton::clicked, this, &QDialog::reject);
}

// Notes which node the left button went down on and opens a missing-information list on Enter. The
// mouse press is not used up: it goes on to the tree, which still has to select the node.
bool TFormStatystyki::eventFilter(QObject* obiekt, QEvent* e)
{
    if (obiekt == TvZestawienia->viewport() && e->type() == QEvent::MouseButtonPress) {
        auto* m = static_cast<QMouseEvent*>(e);
        // The filter watches the viewport, so the event position is already in the coordinates
        // itemAt expects. Another button, or a press on empty space, stores null and the click
        // handler then does nothing.
        KliknietyWezel = m->button() == Qt::LeftButton ? TvZestawienia->itemAt(m->position().toPoint()) : nullptr;
    } else if (obiekt == TvZestawienia && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        QTreeWidgetItem* w = TvZestawienia->currentItem();
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && w && w->data(0, kRola).toInt() >= 1000) {
            // Returning true afterwards keeps Enter from travelling on to the tree and to the
            // dialog, where QDialog may press its default button.
            Bezpiecznie(this, [&] { OtworzListeBrakow(w->data(0, kRola).toInt() - 1000); });
            return true; // the key is used up
        }
    }
    return QDialog::eventFilter(obiekt, e);
}

QChart* TFormStatystyki::Wykres() const
{
    return ChartWynik->chart();
}

// Fills the tree at the first show. A later show event finds nodes in the tree and returns, which
// keeps the chosen entry and filters.
void TFormStatystyki::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (TvZestawienia->topLevelItemCount() > 0)
        return;
    Bezpiecznie(this, [&] {
        Wypelnianie = true;
        // The flag must fall on the error path too; if it stayed set, the handlers of the tree and
        // the filters would ignore every later change.
        try {
            ZbudujDrzewoWpisow();
        } catch (...) {
            Wypelnianie = false;
            throw;
        }
        Wypelnianie = false;
        // The signals were ignored during the build, so the node chosen there has to be shown by a
        // direct call.
        PokazZestawienie();
    });
}

// Fills the tree and the two filter boxes from nothing and selects the anniversaries. The caller
// holds Wypelnianie set meanwhile, because clearing and selecting emit currentItemChanged.
void TFormStatystyki::ZbudujDrzewoWpisow()
{
    TvZestawienia->clear();
    // clear() deletes the nodes, so both remembered pointers would dangle if they were kept.
    WezelBrakow = nullptr;
    KliknietyWezel = nullptr;
    auto* rocznice = new QTreeWidgetItem(TvZestawienia, {kPodpisy[16]->Tekst()});
    rocznice->setData(0, kRola, 17);
    auto* statystyki = new QTreeWidgetItem(TvZestawienia, {rsNaglowekStatystyki.Tekst()});
    statystyki->setData(0, kRola, 0);
    QVector<int> rodzaje;
    for (int k = 0; k <= 15; ++k)
        rodzaje << k;
    // The order follows the captions in the current language, folded by Zloz, while the node
    // number comes from the unsorted index. "Długość życia w czasie", index 11, can therefore
    // stand first in the branch and still carry 12.
    std::stable_sort(rodzaje.begin(), rodzaje.end(),
        [](int a, int b) { return Zloz(kPodpisy[a]->Tekst()) < Zloz(kPodpisy[b]->Tekst()); });
    for (int k : rodzaje) {
        auto* w = new QTreeWidgetItem(statystyki, {kPodpisy[k]->Tekst()});
        w->setData(0, kRola, k + 1);
    }
    WezelBrakow = nullptr;
    const TBrakiStatystyk& braki = BrakiStatystyk();
    // Without a callback for the names the whole branch is left out; WezelBrakow then stays null,
    // which OdswiezLicznikiBrakow accepts.
    if (braki.Nazwa) {
        WezelBrakow = new QTreeWidgetItem(TvZestawienia, {rsNaglowekBraki.Tekst()});
        WezelBrakow->setData(0, kRola, 0);
        for (int k = 0; k <= 12; ++k) {
            auto* w = new QTreeWidgetItem(WezelBrakow, {braki.Nazwa(k)});
            w->setData(0, kRola, 1000 + k);
        }
    }
    TvZestawienia->collapseAll();
    TvZestawienia->setCurrentItem(rocznice);
    // The blockers last until the end of the method and cover the filling of the boxes as well as
    // the final choice of index 0, both of which would otherwise report a changed filter.
    const QSignalBlocker b1(CbPlec), b2(CbStulecie);
    CbPlec->clear();
    CbPlec->addItems({rsPlecWszyscy, rsPlecMezczyzni, rsPlecKobiety});
    CbStulecie->clear();
    CbStulecie->addItem(rsWszystkieEpoki);
    // Index 0 is the entry for all epochs, so the century is the index plus 15: the first one
    // added is 16 at index 1, the last 21 at index 6. PokazWpis turns the index back with the same
    // 15, so a different first century must be changed there as well.
    for (int w = 16; w <= 21; ++w)
        CbStulecie->addItem(Formatuj(rsWiek, {w}));
    CbPlec->setCurrentIndex(0);
    CbStulecie->setCurrentIndex(0);
}

void TFormStatystyki::FiltrZmieniony()
{
    if (!Wypelnianie)
        Bezpiecznie(this, [&] { PokazZestawienie(); });
}

// Enables the filters that the entry really uses and greys out the rest; -1 matches no entry and
// disables them all. The lists must agree with the arguments PokazWpis passes on: sex for 2, 5, 6,
// 11, 12 and 13, century for 2, 12 and 13, surname for 4. A disabled filter keeps its value, which
// counts again when an entry that uses it is chosen.
void TFormStatystyki::UstawFiltry(int rodzaj)
{
    const bool plec = QList<int> {2, 5, 6, 11, 12, 13}.contains(rodzaj);
    const bool wiek = QList<int> {2, 12, 13}.contains(rodzaj);
    const bool nazwisko = rodzaj == 4;
    LblPlec->setEnabled(plec);
    CbPlec->setEnabled(plec);
    LblStulecie->setEnabled(wiek);
    CbStulecie->setEnabled(wiek);
    LblNazwisko->setEnabled(nazwisko);
    EdtNazwisko->setEnabled(nazwisko);
}

// Brings back the layout with the chart after the note or a missing-information view has hidden
// it. The sizes are set just at that change, so a split the user has dragged survives a move
// between two chart entries. In a dialog 1120 wide with a tree of 250 the chart gets 1120 - 250 -
// 400 = 470.
void TFormStatystyki::PokazWykres()
{
    PanelNotka->hide();
    if (ChartWynik->isHidden()) {
        SgWynik->show();
        ChartWynik->show();
        SplitterLewy->setSizes({TvZestawienia->width(), 400, width() - TvZestawienia->width() - 400, 0});
    }
}

// The counterpart of PokazWykres: the note takes the place of the chart. With the dialog 1120 wide
// and the tree 250, the table gets 520 and the note the remaining 350. When the note is already
// open, the sizes are left alone.
void TFormStatystyki::PokazNotkePanel()
{
    if (PanelNotka->isHidden()) {
        ChartWynik->hide();
        PanelNotka->show();
        SplitterLewy->setSizes({TvZestawienia->width(), 520, 0, width() - TvZestawienia->width() - 520});
    }
}

// Shows the entry of the current tree node; the tree, the filters and the return from a
// missing-information list all come here. It first goes back to the chart layout and forgets the
// anniversary rows, then branches on the node number. Errors of the database pass through to the
// caller.
void TFormStatystyki::PokazZestawienie()
{
    if (!Db.Otwarta())
        return;
    PanelNotka->hide();
    // The records must go before the table is refilled, or a row of the new table could be matched
    // with an anniversary of the old one.
    RoczniceWierszy.clear();
    PokazWykres();
    QTreeWidgetItem* wezel = TvZestawienia->currentItem();
    const int v = wezel ? wezel->data(0, kRola).toInt() : 0;
    SzareWiersze.clear();
    // Both headings carry the number 0, so the missing-information one is told apart by its
    // pointer, and this test has to stand before the general branch for 0.
    if (v == 0 && wezel && wezel == WezelBrakow) {
        PokazSumyBrakow();
        return;
    }
    if (v >= 1000) {
        const int kategoria = v - 1000;
        const TBrakiStatystyk& braki = BrakiStatystyk();
        UstawFiltry(-1);
        WyczyscWykres();
        ChartWynik->hide();
        // Emptying the table can move its current cell; blocked, the table does not call
        // PokazNotke in the middle of the refill.
        const QSignalBlocker blokada(SgWynik);
        SgWynik->clear();
        SgWynik->setColumnCount(3);
        SgWynik->setRowCount(1);
        SgWynik->setHorizontalHeaderLabels(
            {braki.Niespojnosc && braki.Niespojnosc(kategoria) ? rsKolNiespojnosc : rsKolCzegoBrakuje, rsKolRekordow,
                QString()});
        SgWynik->setItem(0, 0, new QTableWidgetItem(braki.Nazwa ? braki.Nazwa(kategoria) : QString()));
        SgWynik->setItem(0, 1, new QTableWidgetItem(QString::number(braki.Liczba ? braki.Liczba(Db, kategoria) : 0)));
        SgWynik->setItem(0, 2, new QTableWidgetItem(QString()));
        LblOpis->setText((braki.Opis ? braki.Opis(kategoria) : QString()) + QStringLiteral("\n") + rsKliknijPozycje.Tekst());
        return;
    }
    if (v == 0) {
        UstawFiltry(-1);
        SgWynik->setRowCount(0);
        WyczyscWykres();
        LblOpis->setText(rsRozwinSekcje);
        return;
    }
    // Turns the node number 1..17 into the index 0..16. A number outside that range falls back to
    // 0, the summary, so kOpisy is not read past its end.
    const int rodzaj = v >= 1 && v <= 17 ? v - 1 : 0;
    UstawFiltry(rodzaj);
    LblOpis->setText(kOpisy[rodzaj]->Tekst());
    // Override cursors form a stack in Qt, so this one has to be taken off exactly once, on the
    // error path as on the normal one; otherwise the whole application would keep the wait cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        PokazWpis(rodzaj);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
}

// Runs one entry. Most cases share one pattern: an engine call fills the list, WypelnijTabele
// shows it, and a pie or bar chart draws the same list. The case numbers are the indexes of
// kPodpisy; 0 and unknown numbers end in the summary, and 16 hands over to the anniversaries,
// which have no chart.
void TFormStatystyki::PokazWpis(int rodzaj)
{
    static const QString kPlci[3] = {QString(), QStringLiteral("M"), QStringLiteral("F")};
    const int ip = CbPlec->currentIndex();
    // Box index 1 gives "M" and 2 gives "F". Index 0, or -1 for an empty box, gives an empty text,
    // which the engine takes as both sexes.
    const QString plec = ip == 1 || ip == 2 ? kPlci[ip] : QString();
    const int is = CbStulecie->currentIndex();
    // Index 1 is the 16th century, so index 4 gives 19; index 0 gives 0, which stands for all
    // centuries.
    const qint32 stulecie = is >= 1 ? is + 15 : 0;
    const QString nazwisko = EdtNazwisko->text();
    TStatLista l;
    // Has to be called after WypelnijTabele, which resets the widths to 200 and 92.
    const auto szerokosci = [this](int a, int b, int c) {
        SgWynik->setColumnWidth(0, a);
        SgWynik->setColumnWidth(1, b);
        SgWynik->setColumnWidth(2, c);
    };
    switch (rodzaj) {
    case 1:
        KompletnoscDanych(l, Db);
        WypelnijTabele(l, {rsKolCo, rsKolJest, rsKolUdzial}, false, true);
        szerokosci(250, 50, 92);
        WykresSlupkowy(l, rsWykresIleDanych, false, true, false, true);
        break;
    case 2:
        StatImiona(l, Db, plec, stulecie, 25);
        WypelnijTabele(l, {rsKolImie, rsKolOsob, rsKolUdzial}, false, true);
        WykresKolowy(l, rsWykresImiona);
        break;
    case 3:
        StatNazwiska(l, Db, 25);
        WypelnijTabele(l, {rsKolNazwisko, rsKolOsob, rsKolUdzial}, false, true);
        WykresKolowy(l, rsWykresNazwiska);
        break;
    case 4:
        StatMiejscaUrodzenia(l, Db, nazwisko, 25);
        WypelnijTabele(l, {rsKolMiejscowosc, rsKolOsob, rsKolUdzial}, false, true);
        WykresKolowy(l, rsWykresMiejsca);
        break;
    case 5:
        StatWiekSlubu(l, Db, plec);
        WypelnijTabele(l, {rsKolWiek, rsKolSlubow, rsKolUdzial}, false, true);
        WykresSlupkowy(l, rsWykresWiekSlubu, false, true, false, true);
        break;
    case 6:
        StatWiekSlubuWiekami(l, Db, plec);
        // The values are averages, hence the decimals, and the last column is not a share: it
        // shows the description of the row or, when there is none, the number of cases behind the
        // average.
        WypelnijTabele(l, {rsKolStulecie, rsKolSrednia, rsKolZIlu}, true, false);
        WykresSlupkowy(l, rsWykresSredniWiekSlubu, true, false, false, false);
        break;
    case 7:
        StatNajdluzszeZwiazki(l, Db, 25);
        WypelnijTabele(l, {rsKolMalzonkowie, rsKolLat, rsKolOkres}, false, false);
        szerokosci(330, 46, 120);
        WykresSlupkowy(l, rsWykresZwiazki, false, true, true, true);
        break;
    case 8:
        StatDzieciWRodzinie(l, Db);
        WypelnijTabele(l, {rsKolDzieci, rsKolRodzin, rsKolUdzial}, false, true);
        WykresSlupkowy(l, rsWykresDzieci, false, false, false, false);
        break;
    case 9:
        StatSmiertelnoscDzieci(l, Db);
        WypelnijTabele(l, {rsKolDekada, rsKolProcent, rsKolPrzypadki}, true, false);
        WykresSlupkowy(l, rsWykresSmiertelnosc, true, true, false, false);
        break;
    case 10:
        StatNajstarsi(l, Db, 25);
        WypelnijTabele(l, {rsKolOsoba, rsKolLat, rsKolOkres}, false, false);
        szerokosci(330, 46, 120);
        WykresSlupkowy(l, rsWykresNajstarsi, false, true, true, true);
        break;
    case 11:
        StatDlugoscZyciaWiekami(l, Db, plec);
        WypelnijTabele(l, {rsKolStulecie, rsKolSrednia, rsKolZIlu}, true, false);
        WykresSlupkowy(l, rsWykresDlugoscZycia, true, false, false, false);
        break;
    case 12:
        StatZawody(l, Db, plec, stulecie, 25);
        WypelnijTabele(l, {rsKolZawod, rsKolOsob, rsKolUdzial}, false, true);
        WykresKolowy(l, rsWykresZawody);
        break;
    case 13:
        StatGrupyZawodow(l, Db, plec, stulecie);
        WypelnijTabele(l, {rsKolGrupa, rsKolOsob, rsKolUdzial}, false, true);
        WykresKolowy(l, rsWykresGrupy);
        break;
    case 14:
        StatPozycjeSlownika(l, Db, QStringLiteral("employer"), 25);
        WypelnijTabele(l, {rsKolZaklad, rsKolOsob, rsKolUdzial}, false, true);
        WykresSlupkowy(l, rsWykresZaklady, false, true, false, true);
        break;
    case 15:
        StatPozycjeSlownika(l, Db, QStringLiteral("school"), 25);
        WypelnijTabele(l, {rsKolSzkola, rsKolOsob, rsKolUdzial}, false, true);
        WykresSlupkowy(l, rsWykresSzkoly, false, true, false, true);
        break;
    case 16:
        PokazRocznice();
        break;
    default:
        PokazPodsumowanie();
        break;
    }
    // Wide columns (names of couples) widen the table, so no column hides.
    if (ChartWynik->isVisible()) {
        // The width the table needs is its frame on both sides, the scroll bar and the columns.
        // For couples the columns alone take 330 + 46 + 120 = 496, more than the usual 400.
        int potrzeba = 2 * SgWynik->frameWidth() + SgWynik->verticalScrollBar()->sizeHint().width();
        for (int c = 0; c < SgWynik->columnCount(); ++c)
            potrzeba += SgWynik->columnWidth(c);
        const QList<int> r = SplitterLewy->sizes();
        const int tabela = std::max(400, potrzeba);
        // The table is widened at the cost of the chart, which keeps at least 200, and is not
        // narrowed again here. With sizes 250, 400, 470 and a need of 520 the chart is left with
        // 350. The anniversaries skip this block because their chart is hidden.
        if (r.value(1) < tabela && r.size() == 4)
            SplitterLewy->setSizes({r[0], tabela, std::max(200, r[1] + r[2] - tabela), 0});
    }
}

// Shows the counters of the database as a table and the split by sex as a pie, from two separate
// lists, since the table mixes counts of different things that make no common whole.
void TFormStatystyki::PokazPodsumowanie()
{
    TPodsumowanie p;
    PodsumowanieBazy(p, Db);
    TStatLista l;
    const std::pair<const TNapis*, qint32> wiersze[] = {{&rsPodsOsoby, p.Osob}, {&rsPodsMezczyzni, p.Mezczyzn},
        {&rsPodsKobiety, p.Kobiet}, {&rsPodsPlecNieustalona, p.PlecNieustalona}, {&rsPodsZmarle, p.Zmarlych},
        {&rsPodsZdarzenia, p.Zdarzen}, {&rsPodsZwiazki, p.Zwiazkow}, {&rsPodsDzieci, p.PowiazanRodzicow},
        {&rsPodsMiejscowosci, p.Miejsc}, {&rsPodsZrodla, p.Zrodel}, {&rsPodsCytowania, p.Cytowan},
        {&rsPodsDokumenty, p.Plikow}, {&rsPodsPlany, p.Planow}, {&rsPodsRokNajwcz, p.RokOd},
        {&rsPodsRokNajpozn, p.RokDo}};
    // The single space is deliberate: the row has no base, and with an empty description
    // WypelnijTabele would print that base, a 0, in the third column.
    for (const auto& [napis, ile] : wiersze)
        DodajPozycje(l, *napis, ile, 0, QStringLiteral(" "));
    WypelnijTabele(l, {rsKolCo, rsKolIle, QString()}, false, false);
    TStatLista plci;
    DodajPozycje(plci, rsWykresMezczyzni, p.Mezczyzn, 0);
    DodajPozycje(plci, rsWykresKobiety, p.Kobiet, 0);
    // A zero count would add a legend line without a visible slice.
    if (p.PlecNieustalona > 0)
        DodajPozycje(plci, rsWykresNieustalona, p.PlecNieustalona, 0);
    WykresKolowy(plci, rsPodzialPlci);
}

// Refills the table from a list, one row per item. The number of headers sets the number of
// columns, and the third column is written when there are more than two. With udzial it holds the
// share of the base, so 30 of 200 gives 15 percent of 200; without it, the description or else the
// base itself.
void TFormStatystyki::WypelnijTabele(const TStatLista& lista, const QStringList& naglowki, bool ulamki, bool udzial)
{
    SgWynik->setUpdatesEnabled(false);
    // Held to the end of the method, so that clearing and refilling do not make the table report a
    // changed cell to PokazNotke.
    const QSignalBlocker blokada(SgWynik);
    SgWynik->clear();
    SgWynik->setColumnCount(int(naglowki.size()));
    SgWynik->setRowCount(int(lista.size()));
    SgWynik->setHorizontalHeaderLabels(naglowki);
    for (int c = 0; c < naglowki.size(); ++c)
        SgWynik->setColumnWidth(c, c == 0 ? 200 : 92);
    for (int i = 0; i < lista.size(); ++i) {
        const TPozycjaStat& s = lista.at(i);
        SgWynik->setItem(i, 0, new QTableWidgetItem(s.Nazwa));
        SgWynik->setItem(i, 1, new QTableWidgetItem(Liczba(s.Wartosc, ulamki)));
        if (naglowki.size() > 2) {
            QString t;
            // A base below 1 means nothing was counted; the text for missing data replaces the
            // share and avoids a division by zero.
            if (udzial)
                t = s.Razem < 1 ? rsBrakDanych.Tekst() : Udzial(s.Wartosc * 100.0 / s.Razem, s.Razem);
            else
                t = !s.Opis.isEmpty() ? s.Opis : QString::number(s.Razem);
            SgWynik->setItem(i, 2, new QTableWidgetItem(t));
        }
    }
    SgWynik->setUpdatesEnabled(true);
}

// Empties the chart before a new drawing. Removing the series deletes them, but removeAxis gives
// the axis back to the caller, so it is deleted here; otherwise axes would pile up with each entry
// shown. The loop runs over a copy of the list, so removing axes inside it does no harm.
void TFormStatystyki::WyczyscWykres()
{
    QChart* c = Wykres();
    c->removeAllSeries();
    for (QAbstractAxis* a : c->axes())
        c->removeAxis(a), delete a;
    c->setTitle(QString());
    c->legend()->hide();
}

// Draws the first 8 rows as slices in the order of the list and joins what is left into one more
// slice. The counts are in the slice names, so the legend shows them and the labels at the pie
// stay off. An empty list leaves an empty chart.
void TFormStatystyki::WykresKolowy(const TStatLista& lista, const QString& tytul)
{
    WyczyscWykres();
    if (lista.isEmpty())
        return;
    QChart* c = Wykres();
    auto* seria = new TKoloweZKwadratami(c);
    const int n = int(std::min<qsizetype>(lista.size(), 8));
    double gora = 0, wszystko = 0;
    for (int i = 0; i < lista.size(); ++i) {
        wszystko += lista.at(i).Wartosc;
        if (i < n) {
            gora += lista.at(i).Wartosc;
            QPieSlice* k = seria->append(
                QStringLiteral("%1 (%2)").arg(lista.at(i).Nazwa, QString::number(lista.at(i).Wartosc, 'f', 0)),
                lista.at(i).Wartosc);
            k->setLabelVisible(false);
        }
    }
    // Shares of one base add up to it; rows that overlap add up to their sum.
    const double reszta = wszystko <= lista.first().Razem ? lista.first().Razem - gora : wszystko - gora;
    if (reszta > 0)
        seria->append(QStringLiteral("%1 (%2)").arg(rsPozostale.Tekst(), QString::number(reszta, 'f', 0)), reszta)
            ->setLabelVisible(false);
    c->addSeries(seria);
    QLegend* legenda = c->legend();
    // Beside the pie, one item a line: at the bottom the names would be cut.
    legenda->setAlignment(Qt::AlignRight);
    legenda->setMarkerShape(QLegend::MarkerShapeRectangle);
    QFont f = legenda->font();
    f.setPointSize(8);
    legenda->setFont(f);
    legenda->show();
    c->setTitle(tytul);
}

// Draws one bar per row. With obrocone the row names stand upright under the axis, optionally with
// initials and with the value in brackets; without it the values stand above the bars, and
// inicjaly and wartoscWEtykiecie have no effect. A couple with 61 years can read "J. Kowalski i A.
// Nowak (61)".
void TFormStatystyki::WykresSlupkowy(
    const TStatLista& lista, const QString& tytul, bool ulamki, bool obrocone, bool inicjaly, bool wartoscWEtykiecie)
{
    WyczyscWykres();
    if (lista.isEmpty())
        return;
    QChart* c = Wykres();
    auto* seria = new QBarSeries(c);
    auto* zestaw = new QBarSet(QString(), seria);
    zestaw->setColor(QColor(0, 128, 192));
    zestaw->setLabelColor(Qt::black);
    QStringList etykiety;
    double maks = 0;
    for (const TPozycjaStat& s : lista) {
        *zestaw << s.Wartosc;
        maks = std::max(maks, s.Wartosc);
        QString e = s.Nazwa;
        if (obrocone) {
            if (inicjaly)
                e = InicjalyPary(e);
            if (wartoscWEtykiecie)
                e = QStringLiteral("%1 (%2)").arg(e, Liczba(s.Wartosc, ulamki));
        }
        // Equal labels would merge their bars on the category axis.
        while (etykiety.contains(e))
            e += QChar(0x200B);
        etykiety << e;
    }
    seria->append(zestaw);
    if (!obrocone) {
        seria->setLabelsVisible(true);
        seria->setLabelsFormat(ulamki ? QStringLiteral("@value") : QStringLiteral("@value"));
        seria->setLabelsPrecision(ulamki ? 3 : 6);
        seria->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    }
    // The series has to be in the chart before an axis is attached to it, and an axis has to be
    // added to the chart before the series takes it.
    c->addSeries(seria);
    auto* os = new QBarCategoryAxis(c);
    // The categories meet the bars by position, so there must be one label for each value in the
    // set, in the same order.
    os->append(etykiety);
    os->setGridLineColor(QColor(0xC0, 0xC0, 0xC0));
    os->setTruncateLabels(false);
    if (obrocone) {
        os->setLabelsAngle(-90);
        QFont f = os->labelsFont();
        f.setPointSize(7);
        os->setLabelsFont(f);
    }
    c->addAxis(os, Qt::AlignBottom);
    seria->attachAxis(os);
    auto* lewa = new QValueAxis(c);
    // Leaves 12 percent above the tallest bar, so a maximum of 50 asks for an axis up to 56, which
    // applyNiceNumbers may then adjust. When all values are 0 the axis ends at 1, because a range
    // from 0 to 0 could not be drawn.
    lewa->setRange(0, maks > 0 ? maks * 1.12 : 1);
    lewa->setGridLineColor(QColor(0xC0, 0xC0, 0xC0));
    lewa->setLabelFormat(QStringLiteral("%.0f"));
    lewa->applyNiceNumbers();
    c->addAxis(lewa, Qt::AlignLeft);
    seria->attachAxis(lewa);
    c->setTitle(tytul);
}

// Appends one anniversary to the table and, in step with it, to SzareWiersze and RoczniceWierszy.
// With pusta the row says that nothing falls today, and its record has no person or union, so
// selecting it brings up the hint.
void TFormStatystyki::DodajWierszRocznicy(const QString& kiedy, const TRocznica& r, bool pusta)
{
    const int i = SgWynik->rowCount();
    SgWynik->setRowCount(i + 1);
    QString ktora, kto = r.Opis;
    if (pusta)
        kto = rsDzisNic;
    else
        ktora = Formatuj(rsKtora,
            {r.Ktora, (r.Rodzaj == 1 ? rsSkrotSlub : r.Rodzaj == 2 ? rsSkrotZgon : rsSkrotUrodzenie).Tekst()});
    const bool szary = !pusta && !r.Aktualna;
    const QString teksty[3] = {kiedy, ktora, kto};
    for (int c = 0; c < 3; ++c) {
        auto* k = new QTableWidgetItem(teksty[c]);
        if (szary)
            k->setBackground(kSzary);
        SgWynik->setItem(i, c, k);
    }
    // Both lists begin with an unused element, so a record is found under its row number counted
    // from 1: table row 0 goes to index 1. PokazNotke and its callers, which add 1 to the row,
    // depend on this.
    if (SzareWiersze.isEmpty())
        SzareWiersze.append(false);
    if (RoczniceWierszy.isEmpty())
        RoczniceWierszy.append(TRocznica {});
    SzareWiersze.append(szary);
    RoczniceWierszy.append(pusta ? TRocznica {} : r);
}

// Fills the table with the anniversaries of today and then the coming ones, and swaps the chart
// for the note. Both lists are read before the table is touched, so a database error does not
// leave it half filled.
void TFormStatystyki::PokazRocznice()
{
    const TRoczniceLista dzis = RoczniceDzis(Db);
    // Up to 60 days ahead, and no more than 40 rows even if those days hold more.
    const TRoczniceLista potem = RoczniceNadchodzace(Db, 60, 40);
    RoczniceWierszy.clear();
    SgWynik->setUpdatesEnabled(false);
    {
        const QSignalBlocker blokada(SgWynik);
        SgWynik->clear();
        SgWynik->setColumnCount(3);
        SgWynik->setRowCount(0);
        SgWynik->setHorizontalHeaderLabels({rsKolKiedy, rsKolKtora, rsKolKto});
        SgWynik->setColumnWidth(0, 110);
        SgWynik->setColumnWidth(1, 84);
        SgWynik->setColumnWidth(2, 300);
        for (const TRocznica& r : dzis)
            DodajWierszRocznicy(rsDziesWielkie, r, false);
        // The section for today never stays empty: without an anniversary it gets one placeholder
        // row.
        if (dzis.isEmpty())
            DodajWierszRocznicy(rsDziesWielkie, TRocznica {}, true);
        for (const TRocznica& r : potem)
            DodajWierszRocznicy(FormatLiczby(r.DniDo, rsZaDni), r, false);
    }
    SgWynik->setUpdatesEnabled(true);
    WyczyscWykres();
    // The panel must be open before PokazNotke is called, since that method returns at once while
    // the panel is hidden. The direct call is needed because the table signals were blocked during
    // the filling.
    PokazNotkePanel();
    PokazNotke(SgWynik->currentRow() + 1);
}

// Shows the portrait and text for a table row counted from 1. The other entries select rows too,
// but their note panel is hidden and the method leaves at once. Row 0 (nothing selected), a row
// past the list and a row without a person or union all give the hint.
void TFormStatystyki::PokazNotke(int wiersz)
{
    if (PanelNotka->isHidden())
        return;
    if (wiersz < 1 || wiersz >= RoczniceWierszy.size()
        || (RoczniceWierszy.at(wiersz).OsobaId <= 0 && RoczniceWierszy.at(wiersz).ZwiazekId <= 0)) {
        PokazPortret(0);
        LblNotkaTresc->setText(rsWskazRocznice);
        return;
    }
    const TRocznica& r = RoczniceWierszy.at(wiersz);
    // A record with a union is treated as a marriage: no portrait, since it concerns two people,
    // and the text for a union when no description was written.
    PokazPortret(r.ZwiazekId < 1 ? r.OsobaId : 0);
    const QString tekst = TekstDoRocznicy(Db, r.OsobaId, r.ZwiazekId);
    if (tekst.isEmpty())
        LblNotkaTresc->setText(Linie(r.ZwiazekId >= 1 ? rsBrakOpisuZwiazku.Tekst() : rsBrakBiografii.Tekst()));
    else
        LblNotkaTresc->setText(tekst);
}

// Shows the profile picture of a person, or nothing. The old picture is taken away first, so each
// early return leaves the panel hidden: no person, no program directory, a closed database, no
// picture on record, no such file, or a file that gives no image. PokazNotke passes 0 to clear the
// portrait.
void TFormStatystyki::PokazPortret(qint64 osobaId)
{
    PanelPortret->hide();
    ImgPortret->clear();
    if (osobaId <= 0 || KatalogProgramu.isEmpty() || !Db.Otwarta())
        return;
    const TMediumOsoby m = ZdjecieProfilowe(Db, KatalogProgramu, osobaId);
    if (m.Medium.Id == 0)
        return;
    const QString sciezka = SciezkaPliku(KatalogProgramu, m.Medium);
    if (!QFileInfo(sciezka).isFile())
        return;
    const QImage obraz = MiniaturaDopasowana(sciezka, m.Kadr, 420, 160);
    if (obraz.isNull())
        return;
    ImgPortret->setPixmap(QPixmap::fromImage(obraz));
    // The label takes the size of the image with a margin of 10, and the panel adds that margin
    // above and below: an image 160 high makes a panel of 180.
    ImgPortret->setGeometry(10, 10, obraz.width(), obraz.height());
    PanelPortret->setFixedHeight(obraz.height() + 20);
    PanelPortret->show();
}

// Gives the table as text for the clipboard: the headers first, then the rows, with tabs between
// cells and CR LF after each line, a form spreadsheets split into cells when pasted. It copies the
// text as displayed, with local decimal signs. A header or cell without an item becomes an empty
// field, so the columns stay aligned.
QString TFormStatystyki::TekstTabeli() const
{
    QString t;
    const int n = SgWynik->columnCount();
    const auto linia = [&](const std::function<QString(int)>& komorka) {
        QStringList k;
        for (int c = 0; c < n; ++c)
            k << komorka(c);
        t += k.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    };
    linia([&](int c) {
        const QTableWidgetItem* h = SgWynik->horizontalHeaderItem(c);
        return h ? h->text() : QString();
    });
    for (int r = 0; r < SgWynik->rowCount(); ++r)
        linia([&](int c) {
            const QTableWidgetItem* k = SgWynik->item(r, c);
            return k ? k->text() : QString();
        });
    return t;
}

void TFormStatystyki::BtnKopiujClick()
{
    QApplication::clipboard()->setText(TekstTabeli());
}

// Shows the counts behind the missing-information heading, one row per category and their sum
// below. Categories marked as inconsistencies are passed over, since they are not gaps. The sum
// adds up the categories, so a record that falls into two of them counts twice.
void TFormStatystyki::PokazSumyBrakow()
{
    const TBrakiStatystyk& braki = BrakiStatystyk();
    UstawFiltry(-1);
    if (!braki.Nazwa || !braki.Liczba)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TStatLista l;
    qint64 razem = 0;
    // All counts are read before the table changes; on an error the cursor is restored and the
    // earlier contents stay.
    try {
        for (int k = 0; k <= 15; ++k) {
            if (braki.Niespojnosc && braki.Niespojnosc(k))
                continue;
            const qint32 n = braki.Liczba(Db, k);
            razem += n;
            DodajPozycje(l, braki.Nazwa(k), n, 0);
        }
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    // Two headers give two columns, so the base of 0 given to the rows is not printed anywhere.
    WypelnijTabele(l, {rsKolCzegoBrakuje, rsKolRekordow}, false, false);
    WyczyscWykres();
    ChartWynik->hide();
    LblOpis->setText(Formatuj(rsBrakiRazem, {razem}));
}

// Writes the number of records behind the name of each category in the branch. A null root, a
// closed database or missing callbacks make it do nothing, so it can be called with WezelBrakow
// whether or not the branch exists.
void TFormStatystyki::OdswiezLicznikiBrakow(QTreeWidgetItem* korzen)
{
    const TBrakiStatystyk& braki = BrakiStatystyk();
    if (!korzen || !Db.Otwarta() || !braki.Nazwa || !braki.Liczba)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TvZestawienia->setUpdatesEnabled(false);
    try {
        for (int i = 0; i < korzen->childCount(); ++i) {
            QTreeWidgetItem* w = korzen->child(i);
            const int v = w->data(0, kRola).toInt();
            // The caption is put together again from the name, not from the present text, so a
            // repeated refresh replaces the number: "(5)" becomes "(4)" and does not pile up.
            if (v >= 1000)
                w->setText(0, Formatuj(rsLicznikBrakow, {braki.Nazwa(v - 1000), braki.Liczba(Db, v - 1000)}));
        }
    } catch (...) {
        // Painting of the tree and the cursor are both restored before the error goes on;
        // otherwise the tree would stay frozen on screen.
        TvZestawienia->setUpdatesEnabled(true);
        QApplication::restoreOverrideCursor();
        throw;
    }
    TvZestawienia->setUpdatesEnabled(true);
    QApplication::restoreOverrideCursor();
}

// Opens the window with the records of one category. When it returns true, the counters in the
// tree and the entry on screen are worked out again, because both may show numbers from before the
// window was opened; on false both are left as they are and no query is spent.
void TFormStatystyki::OtworzListeBrakow(int kategoria)
{
    const TBrakiStatystyk& braki = BrakiStatystyk();
    if (!Db.Otwarta() || !braki.Pokaz)
        return;
    if (braki.Pokaz(Db, kategoria)) {
        OdswiezLicznikiBrakow(WezelBrakow);
        PokazZestawienie();
    }
}
