/*
 * Runs the modal dialog in which a user sets up a family diagram and picks what to produce from
 * it. WybierzOpcjeDiagramu fills the form from defaults or a saved definition, and on acceptance
 * copies the widgets into option structures for the caller. In between, a change to the range of
 * people, frame contents or frame width goes through UstawieniaZmienione, which repairs dependent
 * widgets in UstawDostepnosc and rebuilds the caller's model and layout in OpiszWynik. Gotowe,
 * WToku and ZadanieWToku keep programmatic widget changes from starting that chain again, while
 * WynikGotowy says whether the last build may be saved or output.
 */
#include "diagram/KroDiagramOptForm.h"

#include "app/KroCzekanie.h"
#include "app/KroJezyk.h"
#include "app/KroJezykCombo.h"
#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "core/KroLitery.h"
#include "outputs/KroDiagramColorForm.h"
#include "outputs/KroSkinGalleryForm.h"
#include "persons/KroPersonPickForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QAbstractItemView>
#include <QVBoxLayout>

#include <cmath>

namespace {
// Each text pairs a key with its Polish wording. The %s and %d marks are filled by Formatuj in the
// order of the list passed to it, so a changed text must keep the same marks in an order that fits
// the call.
const TNapis rsZadWlasne("krodiagramoptform.rszadwlasne", "własne ustawienia");
const TNapis rsZadPrzodkowie("krodiagramoptform.rszadprzodkowie", "Linie przodków - probant i wszyscy jego przodkowie");
const TNapis rsZadPotomkowie("krodiagramoptform.rszadpotomkowie", "Potomkowie - probant i wszyscy jego potomkowie");
const TNapis rsZadZwiazek("krodiagramoptform.rszadzwiazek", "Związek i dzieci - para, jej rodzice i dzieci");
const TNapis rsZadPokrewienstwo(
    "krodiagramoptform.rszadpokrewienstwo", "Pokrewieństwo - cała sieć rodziny, wszyscy połączeni");
const TNapis rsZadWydruk("krodiagramoptform.rszadwydruk", "Do wydruku - pełne daty i miejsca, osoby żyjące utajnione");
const TNapis rsZadBraki("krodiagramoptform.rszadbraki", "Do analizy braków - barwa i dopisek mówią, czego brakuje");
const TNapis rsPdfArkusz("krodiagramoptform.rspdfarkusz", "jeden arkusz w rozmiarze rysunku");
const TNapis rsPdfA4("krodiagramoptform.rspdfa4", "kartki A4 do sklejenia");
const TNapis rsPdfA3("krodiagramoptform.rspdfa3", "kartki A3 do sklejenia");
const TNapis rsPdfZmniejszona("krodiagramoptform.rspdfzmniejszona", "całość zmniejszona do jednej kartki A4");
const TNapis rsKrojDomyslny("krodiagramoptform.rskrojdomyslny", "(domyślny)");
const TNapis rsKrojZNazwa("krodiagramoptform.rskrojznazwa", "%s (domyślny)");
const TNapis rsKrojTytulu("krodiagramoptform.rskrojtytulu", "Krój pisma tytułu");
const TNapis rsStopienTytulu("krodiagramoptform.rsstopientytulu", "Stopień pisma tytułu w punktach");
const TNapis rsKrojPodtytulu("krodiagramoptform.rskrojpodtytulu", "Krój pisma podtytułu");
const TNapis rsStopienPodtytulu("krodiagramoptform.rsstopienpodtytulu", "Stopień pisma podtytułu w punktach");
const TNapis rsBrakProbanta("krodiagramoptform.rsbrakprobanta", "nie wybrano probanta");
const TNapis rsWybierz("krodiagramoptform.rswybierz", "Wybierz...");
const TNapis rsZmien("krodiagramoptform.rszmien", "Zmień...");
const TNapis rsZDomu("krodiagramoptform.rszdomu", "%s z d. %s");
const TNapis rsPartnerNieznany("krodiagramoptform.rspartnernieznany", "partner nieznany");
const TNapis rsZeSlubem("krodiagramoptform.rszeslubem", "%s (ślub %s)");
const TNapis rsProbantDiagramu("krodiagramoptform.rsprobantdiagramu", "Probant diagramu");
const TNapis rsWygladZapisany("krodiagramoptform.rswygladzapisany", "Wygląd zapisany razem z diagramem.");
const TNapis rsDiagramNazwa("krodiagramoptform.rsdiagramnazwa", "Diagram: %s");
const TNapis rsNowyDiagram("krodiagramoptform.rsnowydiagram", "Nowy diagram");
const TNapis rsBarwySkorki("krodiagramoptform.rsbarwyskorki", "barwy ze skórki");
const TNapis rsBarwyZmienione("krodiagramoptform.rsbarwyzmienione", "barwy zmienione");
const TNapis rsZapisDiagramu("krodiagramoptform.rszapisdiagramu", "Zapis diagramu");
const TNapis rsNazwaDiagramu("krodiagramoptform.rsnazwadiagramu", "Nazwa diagramu:");
const TNapis rsMusiMiecNazwe("krodiagramoptform.rsmusimiecnazwe", "Diagram musi mieć nazwę.");
const TNapis rsZastapicDiagram(
    "krodiagramoptform.rszastapicdiagram", "Diagram o nazwie „%s” już jest zapisany. Zastąpić go?");
const TNapis rsDiagramZapisany(
    "krodiagramoptform.rsdiagramzapisany", "Diagram „%s” zapisany. Otworzysz go z menu Diagramy.");
const TNapis rsUsuniecieDiagr("krodiagramoptform.rsusunieciediagr", "Usunięcie diagramu");
const TNapis rsUsunacDiagram("krodiagramoptform.rsusunacdiagram",
    "Usunąć zapisany diagram „%s”? Dane osób zostają nietknięte - znika tylko zapis ustawień.");
const TNapis rsWybierzProbanta("krodiagramoptform.rswybierzprobanta",
    "Wybierz probanta przyciskiem u góry okna. Bez probanta można utworzyć tylko pełny diagram całej bazy.");
const TNapis rsNieDaSieZbudowac("krodiagramoptform.rsniedasiezbudowac", "Nie da się zbudować diagramu: %s");
const TNapis rsNikogoWBazie("krodiagramoptform.rsnikogowbazie", "Diagram nie obejmuje nikogo - w bazie nie ma osób.");
// Takes four values, in this order: sheet width, sheet height, the layout's description of the
// frame, and the estimated page size from RozmiarStronyDiagramu.
const TNapis rsArkuszHtml("krodiagramoptform.rsarkuszhtml", "Arkusz %s x %s, %s. Plik HTML około %s.");
const TNapis rsNieNaRolce("krodiagramoptform.rsnienarolce",
    "Uwaga: arkusz nie mieści się na rolce drukarki (5 m x 50 m). Strona HTML zadziała, ale takiego wydruku nie da "
    "się zrobić.");
const TNapis rsUwaga("krodiagramoptform.rsuwaga", "Uwaga: %s");
const TNapis rsZadanieOsoby("krodiagramoptform.rszadanieosoby",
    "To zadanie dotyczy jednej osoby - najpierw wybierz probanta przyciskiem u góry okna.");

// Captions and hints of the form.
const TNapis rsProbantTyt("krodiagramoptform.rsprobanttyt", "Probant:");
const TNapis rsZadaniePodp("krodiagramoptform.rszadaniepodp",
    "Gotowe ustawienia pod konkretne zadanie - potem możesz je dowolnie zmieniać");
const TNapis rsRbOsoba("krodiagramoptform.rsrbosoba", "Diagram osoby - probant, jego przodkowie i potomkowie");
const TNapis rsRbZwiazek("krodiagramoptform.rsrbzwiazek", "Diagram związku z:");
const TNapis rsRbPelny("krodiagramoptform.rsrbpelny", "Pełny diagram - wszystkie osoby z bazy, bez probanta");
const TNapis rsLinia("krodiagramoptform.rslinia", "Linia rodu:");
const TNapis rsLiniaPartnera("krodiagramoptform.rsliniapartnera", "partnera:");
const TNapis rsPrzodkow("krodiagramoptform.rsprzodkow", "Pokolenia przodków:");
const TNapis rsPotomkow("krodiagramoptform.rspotomkow", "Pokolenia potomków:");
const TNapis rsWszystkie("krodiagramoptform.rswszystkie", "wszystkie");
const TNapis rsRodziny("krodiagramoptform.rsrodziny", "Uwzględnij rodziny współmałżonków");
const TNapis rsRodzPrzodkow("krodiagramoptform.rsrodzprzodkow", "pokolenia przodków:");
const TNapis rsRodzPotomkow("krodiagramoptform.rsrodzpotomkow", "potomków:");
const TNapis rsWRamkach("krodiagramoptform.rswramkach", "W ramkach:");
const TNapis rsDaty("krodiagramoptform.rsdaty", "Dodaj daty urodzenia i zgonu");
const TNapis rsTylkoLata("krodiagramoptform.rstylkolata", "Tylko lata, w zapisie 1800-1878");
const TNapis rsMiejsca("krodiagramoptform.rsmiejsca", "Pod datami dodaj miejscowości");
const TNapis rsUtajnij("krodiagramoptform.rsutajnij", "Utajnij osoby żyjące");
const TNapis rsBraki(
    "krodiagramoptform.rsbraki", "Analiza braków - barwa i dopisek mówią, czego o osobie brakuje");
const TNapis rsBrakiPodp(
    "krodiagramoptform.rsbrakipodp", "Sprawdzane: data urodzenia, miejsce urodzenia i co najmniej jedno źródło");
const TNapis rsSzerokosc("krodiagramoptform.rsszerokosc", "Szerokość ramki:");
const TNapis rsSkorka("krodiagramoptform.rsskorka", "Skórka...");
const TNapis rsSkorkaPodp("krodiagramoptform.rsskorkapodp", "Wybierz wygląd rysunku z galerii skórek");
const TNapis rsKolory("krodiagramoptform.rskolory", "Kolory:");
const TNapis rsBtnKolory("krodiagramoptform.rsbtnkolory", "Kolory...");
const TNapis rsKoloryPodp("krodiagramoptform.rskolorypodp", "Zmień poszczególne barwy rysunku");
const TNapis rsTytulStrony("krodiagramoptform.rstytulstrony", "Tytuł strony:");
const TNapis rsPodtytul("krodiagramoptform.rspodtytul", "Podtytuł:");
const TNapis rsWynik("krodiagramoptform.rswynik", "Wynik:");
const TNapis rsZapisz("krodiagramoptform.rszapisz", "Zapisz diagram...");
const TNapis rsUsun("krodiagramoptform.rsusun", "Usuń...");
const TNapis rsUsunPodp("krodiagramoptform.rsusunpodp", "Usuń ten diagram z zapisanych");
const TNapis rsPodglad("krodiagramoptform.rspodglad", "Podgląd...");
const TNapis rsPodgladPodp("krodiagramoptform.rspodgladpodp",
    "Pokaż diagram na ekranie: powiększanie, przesuwanie, zwijanie gałęzi");
const TNapis rsHtml("krodiagramoptform.rshtml", "Utwórz HTML...");
const TNapis rsZamknij("krodiagramoptform.rszamknij", "Zamknij");
const TNapis rsWydrukPdf("krodiagramoptform.rswydrukpdf", "Wydruk PDF:");
const TNapis rsPdf("krodiagramoptform.rspdf", "Utwórz PDF...");
const TNapis rsPdfPodp("krodiagramoptform.rspdfpodp", "Zapisz diagram do druku");
const TNapis rsCzarnoBialy("krodiagramoptform.rsczarnobialy", "czarno-biały");
const TNapis rsCzarnoBialyPodp("krodiagramoptform.rsczarnobialypodp", "Wydruk bez barw: białe ramki, czarne kreski i pismo");
const TNapis rsJezyk("krodiagramoptform.rsjezyk", "Język zapisu:");
const TNapis rsJezykPodp("krodiagramoptform.rsjezykpodp",
    "Język napisów oraz imion i nazwisk osób w stronie HTML i wydruku PDF. Podgląd na ekranie zostaje w języku "
    "programu.");

// Rounds to one decimal first and then tests whether the rounded value is whole, so 54.96 becomes
// 55 and prints without a decimal, while 62.54 prints 62 and a half in the locale's notation.
QString JednaLiczba(double w)
{
    // "0.#": at most one decimal, none when whole.
    const double r = std::round(w * 10) / 10;
    return QLocale().toString(r, 'f', std::fabs(r - std::round(r)) < 1e-9 ? 0 : 1);
}
} // namespace

// Estimates the HTML size from the number of frames alone: a fixed part of 12288 bytes plus 580
// bytes a frame. The result is only for display, in kB below 1048576 bytes and in MB from there
// on.
QString RozmiarStronyDiagramu(qint64 ramek)
{
    // For 100 frames this gives 58000 + 12288 = 70288 bytes. Adding 1023 before the integer
    // division rounds up, so the text reads 69 kB.
    const qint64 bajty = 580 * ramek + 12288;
    if (bajty < 1048576)
        return Formatuj(QStringLiteral("%d kB"), {(bajty + 1023) / 1024});
    // The switch to MB comes at 1787 frames: 1786 give 1048168 bytes, shown as 1024 kB, and 1787
    // give 1048748 bytes, shown as 1.0 MB with the locale's decimal sign.
    return QLocale().toString(bajty / 1048576.0, 'f', 1) + QStringLiteral(" MB");
}

// Returns 0 when the user gives up, otherwise 1 for HTML, 2 for the on-screen preview and 3 for
// PDF. The form only borrows db, model, uklad and strona, so they must outlive the call. The model
// and layout are rebuilt while the user changes settings, so they can differ from their earlier
// state even after a cancel.
int32_t WybierzOpcjeDiagramu(TKroDb& db, TKroDiagram& model, TKroDiagramLayout& uklad, TKroDiagramHtml& strona,
    qint64& probantId, TOpcjeDiagramu& opcjeDiagramu, TOpcjeUkladu& opcjeUkladu, TOpcjeHtml& opcjeHtml,
    TOpcjeDiagramuPdf& opcjePdf, qint64 definicjaId, QWidget* wlasciciel)
{
    // The four option structures are reset before the dialog opens, so after a cancel they hold
    // defaults and not what the caller passed in. probantId, in contrast, changes only on
    // acceptance.
    opcjeDiagramu = DomyslneOpcjeDiagramu();
    opcjeUkladu = DomyslneOpcjeUkladu();
    opcjeHtml = DomyslneOpcjeHtml();
    opcjePdf = DomyslneOpcjeDiagramuPdf();
    TFormOpcjeDiagramu okno(wlasciciel);
    okno.Baza = &db;
    okno.Model = &model;
    okno.Uklad = &uklad;
    okno.Strona = &strona;
    // Needs Uklad, which supplies the font list, and must come before WczytajDefinicje, because
    // refilling the lists puts them back on row 0 and would lose the faces chosen by the
    // definition.
    okno.WypelnijKroje();
    TDefinicjaDiagramu d;
    // An id below 1 means a new diagram. A definition that can't be read takes the same path, so
    // the form then opens as for a new diagram with the caller's proband.
    if (definicjaId >= 1 && WczytajDiagram(db, definicjaId, d)) {
        okno.WczytajDefinicje(d);
    } else {
        okno.UstawProbanta(probantId);
        // A new diagram starts with living persons hidden; a loaded definition brings its own
        // setting instead.
        okno.ChkUtajnij->setChecked(true);
        if (okno.ProbantId == 0)
            okno.RbPelny->setChecked(true);
    }
    okno.UstawTytul();
    okno.UstawDostepnosc();
    // Raised only when the widgets are filled and their dependencies settled, because
    // UstawieniaZmienione and OpiszWynik do nothing while it is false. The first description of
    // the result therefore has to be asked for explicitly on the next line.
    okno.Gotowe = true;
    okno.OpiszWynik();
    // Akcja is set only in Akcjuj, just before accept, so both conditions hold together when an
    // output button closed the form.
    if (okno.exec() != QDialog::Accepted || okno.Akcja == 0)
        return 0;
    probantId = okno.ProbantId;
    opcjeDiagramu = okno.CzytajOpcjeDiagramu();
    opcjeUkladu = okno.CzytajOpcjeUkladu();
    opcjeHtml = okno.CzytajOpcjeHtml();
    opcjePdf = okno.CzytajOpcjePdf();
    return okno.Akcja;
}

// Builds the whole window in code, then sets the starting look, and connects signals last so that
// none of the initial values triggers a handler. Widgets are children of the form, which deletes
// them.
TFormOpcjeDiagramu::TFormOpcjeDiagramu(QWidget* wlasciciel)
    : QDialog(wlasciciel)
{
    setObjectName(QStringLiteral("FormOpcjeDiagramu"));
    setWindowTitle(rsNowyDiagram);
    auto* g = new QGridLayout(this);
    // The current grid row, shared by reference with wierszTytulu. The last widget placed in a row
    // advances it with w++, so a widget added after that one lands in the next row.
    int w = 0;
    auto etykieta = [&](const QString& t, const char* nazwa) {
        auto* l = new QLabel(t, this);
        l->setObjectName(QString::fromLatin1(nazwa));
        return l;
    };
    auto pole = [&](const char* nazwa, int wartosc) {
        auto* s = new QSpinBox(this);
        s->setObjectName(QString::fromLatin1(nazwa));
        // Stops at 98 because CzytajOpcjeDiagramu uses 99 to mean all generations, and
        // WczytajDefinicje reads any value above 98 that way.
        s->setRange(0, 98);
        s->setValue(wartosc);
        return s;
    };
    auto pudelko = [&](const QString& t, const char* nazwa) {
        auto* c = new QCheckBox(t, this);
        c->setObjectName(QString::fromLatin1(nazwa));
        return c;
    };
    auto przycisk = [&](const QString& t, const QString& nazwa) {
        auto* b = new QPushButton(t, this);
        b->setObjectName(nazwa);
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then
        // press whichever has the focus. Turning this off leaves Enter to BtnHtml, made the
        // default further down.
        b->setAutoDefault(false);
        return b;
    };
    auto lista = [&](const char* nazwa) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(nazwa));
        return c;
    };

    LblProbantTyt = etykieta(rsProbantTyt, "LblProbantTyt");
    LblProbant = etykieta(rsBrakProbanta, "LblProbant");
    BtnProbant = przycisk(rsWybierz, QStringLiteral("BtnProbant"));
    g->addWidget(LblProbantTyt, w, 0);
    g->addWidget(LblProbant, w, 1, 1, 2);
    g->addWidget(BtnProbant, w++, 3);
    CbZadanie = lista("CbZadanie");
    CbZadanie->setToolTip(rsZadaniePodp);
    // The position in this list is the task number that ZastosujZadanie switches on: row 0 is the
    // user's own settings and rows 1 to 6 are the presets. Reordering the entries means
    // renumbering the cases there.
    for (const TNapis* n :
        {&rsZadWlasne, &rsZadPrzodkowie, &rsZadPotomkowie, &rsZadZwiazek, &rsZadPokrewienstwo, &rsZadWydruk, &rsZadBraki})
        CbZadanie->addItem(n->Tekst());
    g->addWidget(CbZadanie, w++, 0, 1, 4);

    RbOsoba = new QRadioButton(rsRbOsoba, this);
    RbOsoba->setObjectName(QStringLiteral("RbOsoba"));
    RbOsoba->setChecked(true);
    RbZwiazek = new QRadioButton(rsRbZwiazek, this);
    RbZwiazek->setObjectName(QStringLiteral("RbZwiazek"));
    CbZwiazek = lista("CbZwiazek");
    RbPelny = new QRadioButton(rsRbPelny, this);
    RbPelny->setObjectName(QStringLiteral("RbPelny"));
    // The group is exclusive by default, so checking one mode from code unchecks the other two;
    // UstawDostepnosc and ZastosujZadanie rely on this when they only ever check a button.
    auto* tryby = new QButtonGroup(this);
    tryby->addButton(RbOsoba);
    tryby->addButton(RbZwiazek);
    tryby->addButton(RbPelny);
    g->addWidget(RbOsoba, w++, 0, 1, 4);
    g->addWidget(RbZwiazek, w, 0);
    g->addWidget(CbZwiazek, w++, 1, 1, 3);
    g->addWidget(RbPelny, w++, 0, 1, 4);

    LblLinia = etykieta(rsLinia, "LblLinia");
    CbLinia = lista("CbLinia");
    LblLiniaPartnera = etykieta(rsLiniaPartnera, "LblLiniaPartnera");
    CbLiniaPartnera = lista("CbLiniaPartnera");
    // Rows follow the numeric values 0 to 2 of TLiniaRodu, since CzytajOpcjeDiagramu casts the row
    // straight back to the enum and WczytajDefinicje uses the stored value as the row.
    for (int i = 0; i < 3; ++i) {
        CbLinia->addItem(NazwaLiniiRodu(static_cast<TLiniaRodu>(i)));
        CbLiniaPartnera->addItem(NazwaLiniiRodu(static_cast<TLiniaRodu>(i)));
    }
    g->addWidget(LblLinia, w, 0);
    g->addWidget(CbLinia, w, 1);
    g->addWidget(LblLiniaPartnera, w, 2);
    g->addWidget(CbLiniaPartnera, w++, 3);

    LblPrzodkow = etykieta(rsPrzodkow, "LblPrzodkow");
    // The number 3 is only what the user finds after clearing the box beside it; while that box is
    // checked, the field is disabled and its value is not used.
    SePrzodkow = pole("SePrzodkow", 3);
    ChkPrzodkowWszystkie = pudelko(rsWszystkie, "ChkPrzodkowWszystkie");
    ChkPrzodkowWszystkie->setChecked(true);
    g->addWidget(LblPrzodkow, w, 0);
    g->addWidget(SePrzodkow, w, 1);
    g->addWidget(ChkPrzodkowWszystkie, w++, 2);
    LblPotomkow = etykieta(rsPotomkow, "LblPotomkow");
    SePotomkow = pole("SePotomkow", 3);
    ChkPotomkowWszystkie = pudelko(rsWszystkie, "ChkPotomkowWszystkie");
    ChkPotomkowWszystkie->setChecked(true);
    g->addWidget(LblPotomkow, w, 0);
    g->addWidget(SePotomkow, w, 1);
    g->addWidget(ChkPotomkowWszystkie, w++, 2);

    ChkRodziny = pudelko(rsRodziny, "ChkRodziny");
    g->addWidget(ChkRodziny, w++, 0, 1, 4);
    LblRodzPrzodkow = etykieta(rsRodzPrzodkow, "LblRodzPrzodkow");
    SeRodzPrzodkow = pole("SeRodzPrzodkow", 2);
    LblRodzPotomkow = etykieta(rsRodzPotomkow, "LblRodzPotomkow");
    SeRodzPotomkow = pole("SeRodzPotomkow", 1);
    g->addWidget(LblRodzPrzodkow, w, 0, Qt::AlignRight);
    g->addWidget(SeRodzPrzodkow, w, 1);
    g->addWidget(LblRodzPotomkow, w, 2, Qt::AlignRight);
    g->addWidget(SeRodzPotomkow, w++, 3);

    LblRamka = etykieta(rsWRamkach, "LblRamka");
    g->addWidget(LblRamka, w++, 0, 1, 4);
    ChkDaty = pudelko(rsDaty, "ChkDaty");
    ChkTylkoLata = pudelko(rsTylkoLata, "ChkTylkoLata");
    ChkMiejsca = pudelko(rsMiejsca, "ChkMiejsca");
    ChkUtajnij = pudelko(rsUtajnij, "ChkUtajnij");
    ChkBraki = pudelko(rsBraki, "ChkBraki");
    ChkBraki->setToolTip(rsBrakiPodp);
    for (QCheckBox* c : {ChkDaty, ChkTylkoLata, ChkMiejsca, ChkUtajnij, ChkBraki})
        g->addWidget(c, w++, 0, 1, 4);

    CbSzerokosc = lista("CbSzerokosc");
    for (int i = 0; i < LiczbaSzerokosciRamek(); ++i)
        CbSzerokosc->addItem(OpisSzerokosciRamki(i));
    CbSzerokosc->setCurrentIndex(NajblizszaSzerokoscRamki(DomyslneOpcjeUkladu().SzerokoscRamki));
    BtnSkorka = przycisk(rsSkorka, QStringLiteral("BtnSkorka"));
    BtnSkorka->setToolTip(rsSkorkaPodp);
    LblSkorka = etykieta(QString(), "LblSkorka");
    g->addWidget(etykieta(rsSzerokosc, "LblSzerokosc"), w, 0);
    g->addWidget(CbSzerokosc, w, 1);
    g->addWidget(BtnSkorka, w, 2);
    g->addWidget(LblSkorka, w++, 3);
    CbPaleta = lista("CbPaleta");
    for (int i = 0; i < LiczbaPaletDiagramu(); ++i)
        CbPaleta->addItem(NazwaPaletyDiagramu(i));
    BtnKolory = przycisk(rsBtnKolory, QStringLiteral("BtnKolory"));
    BtnKolory->setToolTip(rsKoloryPodp);
    LblKoloryStan = etykieta(QString(), "LblKoloryStan");
    g->addWidget(etykieta(rsKolory, "LblPaleta"), w, 0);
    g->addWidget(CbPaleta, w, 1);
    g->addWidget(BtnKolory, w, 2);
    g->addWidget(LblKoloryStan, w++, 3);

    // Builds one title row: text, font face and point size. The three pointers are passed by
    // reference because the lambda creates the widgets and stores them in the form's members, so
    // the caller must pass members and not temporaries.
    auto wierszTytulu = [&](const QString& napis, const char* nazwa, QLineEdit*& edt, QComboBox*& kroj,
                            const char* nazwaKroju, const QString& podpKroju, QSpinBox*& stopien,
                            const char* nazwaStopnia, const QString& podpStopnia, int wartosc) {
        edt = new QLineEdit(this);
        edt->setObjectName(QString::fromLatin1(nazwa));
        kroj = lista(nazwaKroju);
        kroj->setMaxVisibleItems(20);
        // Row 0 stands for the default face and is recognised by its position, not by its text.
        // WypelnijKroje later replaces the list but keeps that meaning.
        kroj->addItem(rsKrojDomyslny);
        kroj->setToolTip(podpKroju);
        kroj->setFixedWidth(190);
        kroj->view()->setMinimumWidth(260);
        stopien = new QSpinBox(this);
        stopien->setObjectName(QString::fromLatin1(nazwaStopnia));
        stopien->setRange(6, 72);
        stopien->setValue(wartosc);
        stopien->setToolTip(podpStopnia);
        auto* h = new QHBoxLayout();
        h->addWidget(edt, 1);
        h->addWidget(kroj);
        h->addWidget(stopien);
        g->addWidget(etykieta(napis, "LblTytulu"), w, 0);
        g->addLayout(h, w++, 1, 1, 3);
    };
    wierszTytulu(rsTytulStrony, "EdtTytul", EdtTytul, CbKrojTytulu, "CbKrojTytulu", rsKrojTytulu, SeStopienTytulu,
        "SeStopienTytulu", rsStopienTytulu, 16);
    wierszTytulu(rsPodtytul, "EdtPodtytul", EdtPodtytul, CbKrojPodtytulu, "CbKrojPodtytulu", rsKrojPodtytulu,
        SeStopienPodtytulu, "SeStopienPodtytulu", rsStopienPodtytulu, 10);

    LblWynik = etykieta(rsWynik, "LblWynik");
    LblOpis = etykieta(QString(), "LblOpis");
    LblOpis->setWordWrap(true);
    LblOpis->setMinimumSize(470, 90);
    LblOpis->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    g->addWidget(LblWynik, w, 0, Qt::AlignTop);
    g->addWidget(LblOpis, w++, 1, 1, 3);

    LblJezyk = etykieta(rsJezyk, "LblJezyk");
    CbJezyk = lista("CbJezyk");
    CbJezyk->setToolTip(rsJezykPodp);
    WypelnijJezykiNapisow(CbJezyk);
    g->addWidget(LblJezyk, w, 0);
    g->addWidget(CbJezyk, w++, 1, 1, 3);

    LblPdf = etykieta(rsWydrukPdf, "LblPdf");
    CbPdf = lista("CbPdf");
    for (const TNapis* n : {&rsPdfArkusz, &rsPdfA4, &rsPdfA3, &rsPdfZmniejszona})
        CbPdf->addItem(n->Tekst());
    // Starts on A4 sheets to be glued together, the same choice that CzytajOpcjePdf falls back to
    // in its default branch.
    CbPdf->setCurrentIndex(1);
    ChkCzarnoBialy = pudelko(rsCzarnoBialy, "ChkCzarnoBialy");
    ChkCzarnoBialy->setToolTip(rsCzarnoBialyPodp);
    BtnPdf = przycisk(rsPdf, QStringLiteral("BtnPdf"));
    BtnPdf->setToolTip(rsPdfPodp);
    g->addWidget(LblPdf, w, 0);
    g->addWidget(CbPdf, w, 1);
    g->addWidget(ChkCzarnoBialy, w, 2);
    g->addWidget(BtnPdf, w++, 3);

    BtnZapisz = przycisk(rsZapisz, QStringLiteral("BtnZapisz"));
    BtnUsun = przycisk(rsUsun, QStringLiteral("BtnUsun"));
    BtnUsun->setToolTip(rsUsunPodp);
    BtnPodglad = przycisk(rsPodglad, QStringLiteral("BtnPodglad"));
    BtnPodglad->setToolTip(rsPodgladPodp);
    BtnHtml = przycisk(rsHtml, QStringLiteral("BtnHtml"));
    BtnHtml->setDefault(true);
    BtnAnuluj = przycisk(rsZamknij, QStringLiteral("BtnAnuluj"));
    auto* przyciski = new QHBoxLayout();
    przyciski->addWidget(BtnZapisz);
    przyciski->addWidget(BtnUsun);
    przyciski->addStretch(1);
    przyciski->addWidget(BtnPodglad);
    przyciski->addWidget(BtnHtml);
    przyciski->addWidget(BtnAnuluj);
    g->addLayout(przyciski, w++, 0, 1, 4);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    resize(640, sizeHint().height());

    // Creation state.
    ZastosujSkorke(SkorkaDomyslna(rsDiagram));
    // Colours start from built-in palette 0, matching row 0 of CbPaleta, and replace those just
    // taken from the skin. With both flags false the label beside the button stays empty.
    KoloryWlasne = false;
    KoloryZeSkorki = false;
    Kolory = WbudowanaPaletaDiagramu(0);
    OdswiezStanKolorow();

    // Shared handler for the settings that affect who is shown, what the frames contain or how
    // wide they are. Title fonts and sizes use it too, so changing them also returns the task list
    // to row 0.
    auto zmiana = [this] { Bezpiecznie(this, [&] { UstawieniaZmienione(); }); };
    for (QRadioButton* r : {RbOsoba, RbZwiazek, RbPelny})
        connect(r, &QRadioButton::toggled, this, [=](bool wl) {
            if (wl)
                zmiana();
        });
    for (QComboBox* c : {CbZwiazek, CbLinia, CbLiniaPartnera, CbSzerokosc, CbKrojTytulu, CbKrojPodtytulu})
        connect(c, &QComboBox::currentIndexChanged, this, zmiana);
    for (QSpinBox* s : {SePrzodkow, SePotomkow, SeRodzPrzodkow, SeRodzPotomkow, SeStopienTytulu, SeStopienPodtytulu})
        connect(s, &QSpinBox::valueChanged, this, zmiana);
    // The language, PDF sheet and black-and-white widgets are left out on purpose of the build:
    // they enter neither the model nor the layout options and are read when the options are
    // collected.
    for (QCheckBox* c :
        {ChkPrzodkowWszystkie, ChkPotomkowWszystkie, ChkRodziny, ChkDaty, ChkTylkoLata, ChkMiejsca, ChkUtajnij, ChkBraki})
        connect(c, &QCheckBox::toggled, this, zmiana);
    connect(CbZadanie, &QComboBox::currentIndexChanged, this, [this] { Bezpiecznie(this, [&] { CbZadanieChange(); }); });
    connect(CbPaleta, &QComboBox::currentIndexChanged, this, [this] { Bezpiecznie(this, [&] { CbPaletaChange(); }); });
    connect(BtnProbant, &QPushButton::clicked, this, [this] { Bezpiecznie(this, [&] { BtnProbantClick(); }); });
    connect(BtnSkorka, &QPushButton::clicked, this, [this] { Bezpiecznie(this, [&] { BtnSkorkaClick(); }); });
    connect(BtnKolory, &QPushButton::clicked, this, [this] { Bezpiecznie(this, [&] { BtnKoloryClick(); }); });
    connect(BtnZapisz, &QPushButton::clicked, this, [this] { Bezpiecznie(this, [&] { BtnZapiszClick(); }); });
    connect(BtnUsun, &QPushButton::clicked, this, [this] { Bezpiecznie(this, [&] { BtnUsunClick(); }); });
    connect(BtnHtml, &QPushButton::clicked, this, &TFormOpcjeDiagramu::BtnHtmlClick);
    connect(BtnPodglad, &QPushButton::clicked, this, &TFormOpcjeDiagramu::BtnPodgladClick);
    connect(BtnPdf, &QPushButton::clicked, this, &TFormOpcjeDiagramu::BtnPdfClick);
    connect(BtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    // Stays hidden until UstawTytul finds that the form holds a saved definition.
    BtnUsun->setVisible(false);
}

// Makes a person the proband, or clears the choice for an id of 0 or less or without a database.
// Refilling CbZwiazek emits index changes, so callers keep Gotowe false around the call and
// afterwards run UstawDostepnosc, as the available modes depend on ProbantId and Zwiazki.
void TFormOpcjeDiagramu::UstawProbanta(qint64 id)
{
    ProbantId = 0;
    Zwiazki.clear();
    CbZwiazek->clear();
    if (id > 0 && Baza) {
        ProbantId = id;
        const TOsobaKarta k = KartaOsoby(*Baza, id);
        QString nazwa = k.Nazwa.trimmed();
        // The maiden name is added only when it says something new: it is not empty, differs from
        // the surname and does not already occur in the name. A name N with Rodowe R then reads "N
        // z d. R".
        if (!k.Rodowe.isEmpty() && k.Rodowe != k.Nazwisko && !nazwa.contains(k.Rodowe))
            nazwa = Formatuj(rsZDomu, {nazwa, k.Rodowe});
        LblProbant->setText(nazwa);
        QFont f = LblProbant->font();
        f.setBold(true);
        LblProbant->setFont(f);
        BtnProbant->setText(rsZmien);
        Zwiazki = ZwiazkiOsoby(*Baza, id);
        // One row is added for each element of Zwiazki, in the same order, and rows are never
        // skipped, because CzytajOpcjeDiagramu uses the row as the index into Zwiazki to find the
        // partner.
        for (const TZwiazekInfo& z : Zwiazki) {
            QString t = z.PartnerNazwa.trimmed().isEmpty() ? rsPartnerNieznany.Tekst() : z.PartnerNazwa;
            if (!z.DataSlubu.isEmpty())
                t = Formatuj(rsZeSlubem, {t, z.DataSlubu});
            CbZwiazek->addItem(t);
        }
        if (CbZwiazek->count() > 0)
            CbZwiazek->setCurrentIndex(0);
        return;
    }
    LblProbant->setText(rsBrakProbanta);
    QFont f = LblProbant->font();
    f.setBold(false);
    LblProbant->setFont(f);
    BtnProbant->setText(rsWybierz);
}

void TFormOpcjeDiagramu::BtnProbantClick()
{
    const qint64 id = WybierzOsobe(*Baza, rsProbantDiagramu, 0, QString(), 0, this);
    // Without a valid id the earlier proband and the last result stay as they were.
    if (id < 1)
        return;
    // Holds back the rebuilds that refilling the relationship list and switching the mode would
    // start, so that only the one at the end runs, on consistent settings.
    Gotowe = false;
    try {
        UstawProbanta(id);
        // Choosing a person makes no sense for the full diagram, so the form moves to the person
        // mode. The button may still be disabled here, which does not stop a check made from code;
        // UstawDostepnosc enables it next.
        if (RbPelny->isChecked())
            RbOsoba->setChecked(true);
        UstawDostepnosc();
    } catch (...) {
        // Gotowe is restored before the exception goes on, otherwise the form would stay open but
        // ignore later changes of settings.
        Gotowe = true;
        throw;
    }
    Gotowe = true;
    OpiszWynik();
}

// Reacts to a change made by the user. It leaves at once while the form is being filled or while
// an earlier call is still adjusting widgets, since UstawDostepnosc checks and unchecks boxes
// whose signals lead back here.
void TFormOpcjeDiagramu::UstawieniaZmienione()
{
    if (!Gotowe || WToku)
        return;
    if (!ZadanieWToku) {
        // After a manual change the settings no longer match a preset, so the list returns to row
        // 0. The blocker keeps this from being taken for a new choice of task.
        const QSignalBlocker b(CbZadanie);
        CbZadanie->setCurrentIndex(0);
    }
    WToku = true;
    try {
        UstawDostepnosc();
    } catch (...) {
        WToku = false;
        throw;
    }
    WToku = false;
    // Called after WToku is released and outside the try block, so one build follows however many
    // widgets UstawDostepnosc had to correct.
    OpiszWynik();
}

void TFormOpcjeDiagramu::CbZadanieChange()
{
    if (Gotowe)
        ZastosujZadanie(CbZadanie->currentIndex());
}

// Applies preset 1 to 6 by setting the same widgets the user would, with handlers silenced, then
// builds once. Row 0 and an empty selection change nothing.
void TFormOpcjeDiagramu::ZastosujZadanie(int wiersz)
{
    if (wiersz < 1 || wiersz > 6)
        return;
    // The ancestor, descendant and relationship presets start from one person. Without a proband
    // the list goes back to row 0 and the hint replaces the description, while the settings stay
    // untouched.
    if (wiersz <= 3 && ProbantId == 0) {
        const QSignalBlocker b(CbZadanie);
        CbZadanie->setCurrentIndex(0);
        LblOpis->setText(rsZadanieOsoby);
        return;
    }
    ZadanieWToku = true;
    Gotowe = false;
    // Runs on both the normal and the throwing path. If Gotowe stayed false, UstawieniaZmienione
    // and CbZadanieChange would ignore the user from then on.
    auto koniec = [&] {
        {
            const QSignalBlocker b(CbZadanie);
            CbZadanie->setCurrentIndex(wiersz);
        }
        Gotowe = true;
        ZadanieWToku = false;
    };
    try {
        // Presets 1 to 4 choose who is shown, so they first clear narrowing by line, spouses'
        // families and gap analysis left from earlier settings. Presets 5 and 6 change only what
        // the frames contain and keep the chosen range of people.
        if (wiersz <= 4) {
            ChkBraki->setChecked(false);
            CbLinia->setCurrentIndex(0);
            CbLiniaPartnera->setCurrentIndex(0);
            ChkRodziny->setChecked(false);
        }
        switch (wiersz) {
        case 1:
            RbOsoba->setChecked(true);
            ChkPrzodkowWszystkie->setChecked(true);
            // The "all" box must be cleared as well as the number set: while it is checked,
            // CzytajOpcjeDiagramu returns 99 and the 0 would have no effect.
            ChkPotomkowWszystkie->setChecked(false);
            SePotomkow->setValue(0);
            break;
        case 2:
            RbOsoba->setChecked(true);
            ChkPrzodkowWszystkie->setChecked(false);
            SePrzodkow->setValue(0);
            ChkPotomkowWszystkie->setChecked(true);
            break;
        // Without any known relationship the relationship mode is disabled, and the preset falls
        // back to the person with one generation up and one down.
        case 3:
            (RbZwiazek->isEnabled() ? RbZwiazek : RbOsoba)->setChecked(true);
            ChkPrzodkowWszystkie->setChecked(false);
            ChkPotomkowWszystkie->setChecked(false);
            SePrzodkow->setValue(1);
            SePotomkow->setValue(1);
            break;
        case 4:
            RbPelny->setChecked(true);
            break;
        case 5:
            ChkBraki->setChecked(false);
            // Places survive UstawDostepnosc only when dates are on and the years-only box is off,
            // so both are set along with ChkMiejsca; otherwise the box would be cleared again a
            // few lines later.
            ChkDaty->setChecked(true);
            ChkTylkoLata->setEnabled(true);
            ChkTylkoLata->setChecked(false);
            ChkMiejsca->setEnabled(true);
            ChkMiejsca->setChecked(true);
            ChkUtajnij->setChecked(true);
            break;
        case 6:
            ChkBraki->setChecked(true);
            ChkDaty->setChecked(true);
            break;
        }
        UstawDostepnosc();
    } catch (...) {
        koniec();
        throw;
    }
    koniec();
    OpiszWynik();
}

// Brings widgets into a state that can be built: first the mode, then everything that depends on
// it. It may change checks and so emit signals, which is why callers hold WToku or keep Gotowe
// false.
void TFormOpcjeDiagramu::UstawDostepnosc()
{
    RbOsoba->setEnabled(ProbantId > 0);
    RbZwiazek->setEnabled(ProbantId > 0 && !Zwiazki.isEmpty());
    // The order of the two fallbacks matters. With no proband a checked relationship mode first
    // moves to the person mode, which is disabled too, and the next test moves it on to the full
    // diagram.
    if (!RbZwiazek->isEnabled() && RbZwiazek->isChecked())
        RbOsoba->setChecked(true);
    if (!RbOsoba->isEnabled() && RbOsoba->isChecked())
        RbPelny->setChecked(true);
    const bool pelny = RbPelny->isChecked();
    const bool zwiazek = RbZwiazek->isChecked();
    CbZwiazek->setEnabled(zwiazek);
    LblLinia->setEnabled(!pelny);
    CbLinia->setEnabled(!pelny);
    LblLiniaPartnera->setEnabled(zwiazek);
    CbLiniaPartnera->setEnabled(zwiazek);
    LblPrzodkow->setEnabled(!pelny);
    ChkPrzodkowWszystkie->setEnabled(!pelny);
    // The number can be edited only when the mode uses generations and the "all" box beside it is
    // off.
    SePrzodkow->setEnabled(!pelny && !ChkPrzodkowWszystkie->isChecked());
    LblPotomkow->setEnabled(!pelny);
    ChkPotomkowWszystkie->setEnabled(!pelny);
    SePotomkow->setEnabled(!pelny && !ChkPotomkowWszystkie->isChecked());
    ChkRodziny->setEnabled(!pelny);
    // Disabling is not enough, because CzytajOpcjeDiagramu reads the check mark without asking
    // whether the box is enabled. The same holds for years-only and places below.
    if (!ChkRodziny->isEnabled())
        ChkRodziny->setChecked(false);
    const bool rodziny = ChkRodziny->isChecked();
    LblRodzPrzodkow->setEnabled(rodziny);
    SeRodzPrzodkow->setEnabled(rodziny);
    LblRodzPotomkow->setEnabled(rodziny);
    SeRodzPotomkow->setEnabled(rodziny);
    // Dates control years-only, and both control places, so they are handled in that order.
    // Clearing dates unchecks the other two; checking years-only unchecks places.
    ChkTylkoLata->setEnabled(ChkDaty->isChecked());
    if (!ChkTylkoLata->isEnabled())
        ChkTylkoLata->setChecked(false);
    ChkMiejsca->setEnabled(ChkDaty->isChecked() && !ChkTylkoLata->isChecked());
    if (!ChkMiejsca->isEnabled())
        ChkMiejsca->setChecked(false);
}

// Builds the model and layout from the current widgets and describes the outcome in LblOpis.
// Failures the user can cure end as a text in that label instead of a message box, since this runs
// after nearly any change.
void TFormOpcjeDiagramu::OpiszWynik()
{
    if (!Gotowe || !Model)
        return;
    // The result is withdrawn before anything is tried, so each early return below leaves saving
    // and HTML disabled. The preview and PDF buttons are not disabled here; for them Akcjuj checks
    // the flag.
    WynikGotowy = false;
    BtnHtml->setEnabled(false);
    BtnZapisz->setEnabled(false);
    const TOpcjeDiagramu opcje = CzytajOpcjeDiagramu();
    if (opcje.Tryb != tdPelny && ProbantId == 0) {
        LblOpis->setText(rsWybierzProbanta);
        return;
    }
    try {
        TKursorCzekania czekaj;
        // The layout is computed after the model is built from the same settings, and the
        // description below reads both. An exception from either step leaves WynikGotowy false.
        Model->Zbuduj(opcje);
        Uklad->Oblicz(CzytajOpcjeUkladu(), nullptr);
    } catch (const std::exception& e) {
        LblOpis->setText(Formatuj(rsNieDaSieZbudowac, {TekstBledu(e)}));
        return;
    }
    if (Model->LiczbaWezlow == 0) {
        LblOpis->setText(rsNikogoWBazie);
        return;
    }
    if (Strona) {
        // The placeholders show the default title and subtitle of the diagram just built without
        // writing into the fields, so an untouched field still reads as empty and follows the next
        // build.
        EdtTytul->setPlaceholderText(Strona->DomyslnyTytul());
        EdtPodtytul->setPlaceholderText(Strona->DomyslnyPodtytul());
    }
    QStringList linie;
    linie << WielkieInicjaly(Model->Opis()) + QLatin1Char('.');
    linie << Formatuj(rsArkuszHtml, {TekstMm(Uklad->SzerokoscArkusza), TekstMm(Uklad->WysokoscArkusza),
                                        Uklad->OpisRamki(), RozmiarStronyDiagramu(Uklad->Ramki.size())});
    if (!Uklad->MiesciSieNaRolce())
        linie << rsNieNaRolce.Tekst();
    // Only the first of the model's messages is shown, which keeps the description short.
    if (!Model->Komunikaty.isEmpty())
        linie << Formatuj(rsUwaga, {Model->Komunikaty.first()});
    LblOpis->setText(linie.join(QStringLiteral("\r\n")));
    WynikGotowy = true;
    BtnHtml->setEnabled(true);
    BtnZapisz->setEnabled(true);
}

// Closes the dialog with the given action code, which WybierzOpcjeDiagramu returns to its caller.
// Does nothing unless the last build succeeded, so an accepted form has a diagram behind it.
void TFormOpcjeDiagramu::Akcjuj(int32_t akcja)
{
    if (!WynikGotowy)
        return;
    Akcja = akcja;
    accept();
}

void TFormOpcjeDiagramu::BtnHtmlClick()
{
    Akcjuj(1);
}

void TFormOpcjeDiagramu::BtnPodgladClick()
{
    Akcjuj(2);
}

void TFormOpcjeDiagramu::BtnPdfClick()
{
    Akcjuj(3);
}

// Translates the widgets into model options without changing anything. It expects UstawDostepnosc
// to have run, because it takes check marks at face value, including those of disabled widgets.
TOpcjeDiagramu TFormOpcjeDiagramu::CzytajOpcjeDiagramu() const
{
    TOpcjeDiagramu o = DomyslneOpcjeDiagramu();
    o.Tryb = RbPelny->isChecked() ? tdPelny : RbZwiazek->isChecked() ? tdZwiazek : tdOsoba;
    o.Probant = ProbantId;
    const int z = CbZwiazek->currentIndex();
    // The partner is set only in relationship mode and only for a valid row; otherwise the value
    // from the default options stays.
    if (o.Tryb == tdZwiazek && z >= 0 && z < Zwiazki.size())
        o.Partner = Zwiazki.at(z).PartnerId;
    // An empty selection has index -1, which max turns into 0 so that the cast gives the first
    // value of the enum.
    o.LiniaProbanta = static_cast<TLiniaRodu>(std::max(CbLinia->currentIndex(), 0));
    o.LiniaPartnera = static_cast<TLiniaRodu>(std::max(CbLiniaPartnera->currentIndex(), 0));
    // 99 stands for all generations and can't collide with a typed number, as the fields end at
    // 98.
    o.PokolenPrzodkow = ChkPrzodkowWszystkie->isChecked() ? 99 : SePrzodkow->value();
    o.PokolenPotomkow = ChkPotomkowWszystkie->isChecked() ? 99 : SePotomkow->value();
    o.RodzinyWspolmalzonkow = ChkRodziny->isChecked();
    o.PokolenRodzinPrzodkow = SeRodzPrzodkow->value();
    o.PokolenRodzinPotomkow = SeRodzPotomkow->value();
    o.Daty = ChkDaty->isChecked();
    o.TylkoLata = ChkTylkoLata->isChecked();
    o.Miejsca = ChkMiejsca->isChecked();
    o.Utajnij = ChkUtajnij->isChecked();
    o.AnalizaBrakow = ChkBraki->isChecked();
    // Depends on o.Tryb, so it must come after the mode is set: the full diagram gets 50000, the
    // other two modes 3000.
    o.MaksOsob = o.Tryb == tdPelny ? 50000 : 3000;
    return o;
}

TOpcjeUkladu TFormOpcjeDiagramu::CzytajOpcjeUkladu() const
{
    TOpcjeUkladu o = DomyslneOpcjeUkladu();
    o.CzcionkaPt = CzcionkaPt;
    const int i = CbSzerokosc->currentIndex();
    // Rows 0 to 3 are presets. A fifth row holds a width of its own, taken from the member and not
    // from the text: a width of 62.54 that matches no preset is shown rounded to one decimal but
    // used as 62.54.
    o.SzerokoscRamki = i >= 0 && i < 4 ? SzerokoscRamkiNr(i) : SzerokoscRamki;
    return o;
}

TOpcjeHtml TFormOpcjeDiagramu::CzytajOpcjeHtml() const
{
    TOpcjeHtml o = DomyslneOpcjeHtml();
    o.Tytul = EdtTytul->text().trimmed();
    o.Podtytul = EdtPodtytul->text().trimmed();
    o.TytulKroj = KrojZListy(CbKrojTytulu);
    o.PodtytulKroj = KrojZListy(CbKrojPodtytulu);
    o.TytulPt = SeStopienTytulu->value();
    o.PodtytulPt = SeStopienPodtytulu->value();
    o.Kolory = Kolory;
    o.ZaokraglenieMm = ZaokraglenieMm;
    o.GruboscKreskiMm = GruboscKreskiMm;
    o.Jezyk = WybranyJezykNapisow(CbJezyk);
    // The program's own language is passed on as an empty string. BtnZapiszClick takes the
    // language from here, so a definition stores the same form.
    if (o.Jezyk == JezykProgramu())
        o.Jezyk.clear();
    return o;
}

// Starts from the HTML options so that both outputs share title, fonts, colours and line settings,
// then fills in the title and subtitle when the user left them empty.
TOpcjeDiagramuPdf TFormOpcjeDiagramu::CzytajOpcjePdf() const
{
    const TOpcjeHtml h = CzytajOpcjeHtml();
    TOpcjeDiagramuPdf o = DomyslneOpcjeDiagramuPdf();
    o.Tytul = h.Tytul;
    o.Podtytul = h.Podtytul;
    o.TytulKroj = h.TytulKroj;
    o.TytulPt = h.TytulPt;
    o.PodtytulKroj = h.PodtytulKroj;
    o.PodtytulPt = h.PodtytulPt;
    o.Kolory = h.Kolory;
    o.GruboscKreskiMm = h.GruboscKreskiMm;
    o.ZaokraglenieMm = h.ZaokraglenieMm;
    o.Kolorowy = !ChkCzarnoBialy->isChecked();
    // Without a proband the label reads "nie wybrano probanta", which is no
    // title: the page's own default title stands in.
    if (o.Tytul.isEmpty())
        o.Tytul = ProbantId > 0 || !Strona ? LblProbant->text().trimmed() : Strona->DomyslnyTytul();
    if (o.Podtytul.isEmpty() && Model)
        o.Podtytul = Model->Opis();
    // Maps the row to sheet mode and format: row 0 gives mode 0 and leaves the format at its
    // default, row 1 gives mode 1 with format 0, row 2 mode 1 with format 1, row 3 mode 2 with
    // format 0. Rows here must match the order in which the constructor fills CbPdf.
    switch (CbPdf->currentIndex()) {
    case 0:
        o.TrybArkuszy = 0;
        break;
    case 2:
        o.TrybArkuszy = 1;
        o.Format = 1;
        break;
    case 3:
        o.TrybArkuszy = 2;
        o.Format = 0;
        break;
    default:
        o.TrybArkuszy = 1;
        o.Format = 0;
    }
    return o;
}

// --- look and definitions ---

void TFormOpcjeDiagramu::WypelnijKroje()
{
    // Both title font lists get the faces known to the layout's measuring object. Without a layout
    // or such an object, only the default entry remains.
    QStringList kroje;
    QString domyslny;
    if (Uklad && Uklad->Miara) {
        Uklad->Miara->ListaKrojow(kroje);
        domyslny = Uklad->Miara->KrojPisma();
    }
    const QString zero = domyslny.isEmpty() ? rsKrojDomyslny.Tekst() : Formatuj(rsKrojZNazwa, {domyslny});
    for (QComboBox* c : {CbKrojTytulu, CbKrojPodtytulu}) {
        // Clearing and refilling would otherwise emit index changes that reach
        // UstawieniaZmienione.
        const QSignalBlocker b(c);
        c->clear();
        c->addItem(zero);
        c->addItems(kroje);
        c->setCurrentIndex(0);
    }
}

// Returns an empty string for row 0 or no selection, because the text of row 0 may carry a real
// face name followed by "(domyślny)" and must not be used as a font name.
QString TFormOpcjeDiagramu::KrojZListy(const QComboBox* lista)
{
    return lista->currentIndex() <= 0 ? QString() : lista->currentText();
}

// Selects a face by name, with an empty name meaning the default on row 0. The search starts at
// row 1 so that the default entry is never matched by its text.
void TFormOpcjeDiagramu::WybierzKroj(QComboBox* lista, const QString& nazwa)
{
    const QString n = nazwa.trimmed();
    if (n.isEmpty()) {
        lista->setCurrentIndex(0);
        return;
    }
    int i = -1;
    for (int k = 1; k < lista->count() && i < 0; ++k)
        if (lista->itemText(k) == n)
            i = k;
    // A face that is not on the list is appended instead of replaced by the default, so opening a
    // definition and saving it again keeps the name.
    if (i < 0) {
        lista->addItem(n);
        i = lista->count() - 1;
    }
    lista->setCurrentIndex(i);
}

// Three states: nothing for a built-in palette, one text for colours that came with a skin and
// another for colours changed by hand. KoloryZeSkorki counts only while KoloryWlasne is set.
void TFormOpcjeDiagramu::OdswiezStanKolorow()
{
    LblKoloryStan->setText(!KoloryWlasne ? QString() : KoloryZeSkorki ? rsBarwySkorki.Tekst() : rsBarwyZmienione.Tekst());
}

// Copies the skin's look into the form's members, from which the options are later read. Colours
// of a skin that is not built in count as custom, and the label then says they come from the skin.
// It does not rebuild; the caller does.
void TFormOpcjeDiagramu::ZastosujSkorke(const TSkorka& s)
{
    Skorka = s;
    Kolory = s.KoloryDiagramu;
    KoloryWlasne = !s.Wbudowana;
    KoloryZeSkorki = !s.Wbudowana;
    CzcionkaPt = s.CzcionkaPt;
    ZaokraglenieMm = s.ZaokraglenieMm;
    GruboscKreskiMm = s.GruboscKreskiMm;
    UstawSzerokoscRamki(s.SzerokoscRamkiMm);
    LblSkorka->setText(s.Nazwa.isEmpty() ? NazwaRodzajuSkorki(rsDiagram) : s.Nazwa);
    OdswiezStanKolorow();
}

// Shows a width in the list, adding a row for one that is not among the four presets.
// SzerokoscRamki always keeps the exact value, and signals are blocked so that a skin or
// definition does not reset the task list.
void TFormOpcjeDiagramu::UstawSzerokoscRamki(double w)
{
    SzerokoscRamki = w;
    const QSignalBlocker b(CbSzerokosc);
    // Removes the extra row left by an earlier width, so there is at most one and it is always the
    // fifth. CzytajOpcjeUkladu counts on the same number of four presets.
    while (CbSzerokosc->count() > 4)
        CbSzerokosc->removeItem(CbSzerokosc->count() - 1);
    const int i = NajblizszaSzerokoscRamki(w);
    // The nearest preset is accepted only within 0.01, which absorbs rounding in stored numbers; a
    // larger difference gets a row of its own.
    if (std::fabs(SzerokoscRamkiNr(i) - w) < 0.01) {
        CbSzerokosc->setCurrentIndex(i);
        return;
    }
    CbSzerokosc->addItem(JednaLiczba(w) + QStringLiteral(" mm"));
    CbSzerokosc->setCurrentIndex(CbSzerokosc->count() - 1);
}

void TFormOpcjeDiagramu::BtnSkorkaClick()
{
    // The gallery works on a copy, so leaving it without a choice does not touch the current skin.
    TSkorka s = Skorka;
    if (!GaleriaSkorek(rsDiagram, s, this))
        return;
    ZastosujSkorke(s);
    // A skin brings its own frame width and font size, which change the size of the sheet, so the
    // layout has to be computed again.
    OpiszWynik();
}

void TFormOpcjeDiagramu::CbPaletaChange()
{
    const int i = CbPaleta->currentIndex();
    if (i < 0)
        return;
    // Choosing a built-in palette drops custom and skin colours. No rebuild follows, because
    // colours enter neither the model nor the layout options.
    Kolory = WbudowanaPaletaDiagramu(i);
    KoloryWlasne = false;
    KoloryZeSkorki = false;
    OdswiezStanKolorow();
}

void TFormOpcjeDiagramu::BtnKoloryClick()
{
    if (!KoloryDiagramu(CbPaleta->currentIndex(), Kolory, KoloryWlasne, this))
        return;
    // Once the colour dialog is confirmed, the colours no longer count as the skin's own, so the
    // label changes from skin colours to changed colours when KoloryWlasne is set.
    KoloryZeSkorki = false;
    OdswiezStanKolorow();
}

// Derives the caption and the visibility of the delete button from DefinicjaId, so it must be
// called after each change of that id or of DefinicjaNazwa.
void TFormOpcjeDiagramu::UstawTytul()
{
    setWindowTitle(DefinicjaId < 1 ? rsNowyDiagram.Tekst() : Formatuj(rsDiagramNazwa, {DefinicjaNazwa}));
    BtnUsun->setVisible(DefinicjaId > 0);
}

// Fills the form from a saved definition. It must run while Gotowe is false and leaves UstawTytul,
// UstawDostepnosc and OpiszWynik to the caller.
void TFormOpcjeDiagramu::WczytajDefinicje(const TDefinicjaDiagramu& d)
{
    DefinicjaId = d.Id;
    DefinicjaNazwa = d.Nazwa;
    // Comes first because it refills the relationship list, from which the partner is selected
    // below, and decides whether there is a proband at all.
    UstawProbanta(d.Opcje.Probant);
    if (d.Opcje.Tryb == tdZwiazek)
        RbZwiazek->setChecked(true);
    else if (d.Opcje.Tryb == tdPelny)
        RbPelny->setChecked(true);
    else
        RbOsoba->setChecked(true);
    // Without a proband only the full diagram can be built, whatever mode was stored.
    if (ProbantId == 0)
        RbPelny->setChecked(true);
    // The partner is looked up by id, since the definition stores no row number. If the
    // relationship is no longer there, row 0 set by UstawProbanta stays selected.
    for (int i = 0; i < Zwiazki.size(); ++i)
        if (Zwiazki.at(i).PartnerId == d.Opcje.Partner) {
            CbZwiazek->setCurrentIndex(i);
            break;
        }
    CbLinia->setCurrentIndex(d.Opcje.LiniaProbanta);
    CbLiniaPartnera->setCurrentIndex(d.Opcje.LiniaPartnera);
    // Reverses the coding of CzytajOpcjeDiagramu: 99 checks the "all" box, while 4, for example,
    // clears it and puts 4 in the field.
    if (d.Opcje.PokolenPrzodkow > 98)
        ChkPrzodkowWszystkie->setChecked(true);
    else {
        ChkPrzodkowWszystkie->setChecked(false);
        SePrzodkow->setValue(d.Opcje.PokolenPrzodkow);
    }
    if (d.Opcje.PokolenPotomkow > 98)
        ChkPotomkowWszystkie->setChecked(true);
    else {
        ChkPotomkowWszystkie->setChecked(false);
        SePotomkow->setValue(d.Opcje.PokolenPotomkow);
    }
    ChkRodziny->setChecked(d.Opcje.RodzinyWspolmalzonkow);
    SeRodzPrzodkow->setValue(d.Opcje.PokolenRodzinPrzodkow);
    SeRodzPotomkow->setValue(d.Opcje.PokolenRodzinPotomkow);
    ChkDaty->setChecked(d.Opcje.Daty);
    ChkTylkoLata->setChecked(d.Opcje.TylkoLata);
    ChkMiejsca->setChecked(d.Opcje.Miejsca);
    ChkUtajnij->setChecked(d.Opcje.Utajnij);
    ChkBraki->setChecked(d.Opcje.AnalizaBrakow);
    UstawSzerokoscRamki(d.SzerokoscRamki);
    CzcionkaPt = d.CzcionkaPt;
    ZaokraglenieMm = d.ZaokraglenieMm;
    GruboscKreskiMm = d.GruboscKreskiMm;
    // A definition stores only the name of its skin, next to the look itself. The default skin
    // serves as a carrier for that name, while size, corners, lines and colours come from the
    // definition's own fields.
    Skorka = SkorkaDomyslna(rsDiagram);
    if (!d.Skorka.isEmpty()) {
        Skorka.Nazwa = d.Skorka;
        Skorka.Wbudowana = false;
        Skorka.Opis = rsWygladZapisany;
    }
    LblSkorka->setText(Skorka.Nazwa.isEmpty() ? NazwaRodzajuSkorki(rsDiagram) : Skorka.Nazwa);
    if (d.Paleta >= 0 && d.Paleta < CbPaleta->count()) {
        // CbPaletaChange is not held back by Gotowe, so the signal is blocked here; the colours
        // come from the definition, which may have custom ones on top of the palette.
        const QSignalBlocker b(CbPaleta);
        CbPaleta->setCurrentIndex(d.Paleta);
    }
    Kolory = d.Kolory;
    KoloryWlasne = d.KoloryWlasne;
    // Custom colours together with a skin name are taken as the skin's colours, as the definition
    // has no separate flag for this.
    KoloryZeSkorki = d.KoloryWlasne && !d.Skorka.isEmpty();
    OdswiezStanKolorow();
    EdtTytul->setText(d.Tytul);
    EdtPodtytul->setText(d.Podtytul);
    WybierzKroj(CbKrojTytulu, d.TytulKroj);
    WybierzKroj(CbKrojPodtytulu, d.PodtytulKroj);
    // Sizes are stored as fractional numbers but edited as whole points: 12.5 becomes 13. The spin
    // box also clamps the value to 6 to 72.
    SeStopienTytulu->setValue(static_cast<int>(std::lround(d.TytulPt)));
    SeStopienPodtytulu->setValue(static_cast<int>(std::lround(d.PodtytulPt)));
    ZaznaczJezykNapisow(CbJezyk, d.Jezyk);
}

// Saves the current settings under a name given by the user. The name decides which record is
// written, not the definition that happens to be open.
void TFormOpcjeDiagramu::BtnZapiszClick()
{
    if (!WynikGotowy)
        return;
    // The suggested name is the first non-empty of the open definition's name, the typed title and
    // the default title of the page.
    QString propozycja = DefinicjaNazwa;
    if (propozycja.isEmpty())
        propozycja = EdtTytul->text().trimmed();
    if (propozycja.isEmpty() && Strona)
        propozycja = Strona->DomyslnyTytul();
    bool ok = false;
    const QString odp = QInputDialog::getText(this, rsZapisDiagramu, rsNazwaDiagramu, QLineEdit::Normal, propozycja, &ok);
    // Separates a cancelled dialog, which ends quietly, from an empty name that was confirmed,
    // which gets a message.
    if (!ok)
        return;
    const QString nazwa = odp.trimmed();
    if (nazwa.isEmpty()) {
        Informacja(this, rsZapisDiagramu, rsMusiMiecNazwe);
        return;
    }
    TDefinicjaDiagramu d = DomyslnaDefinicjaDiagramu();
    const qint64 id = IdDiagramuONazwie(*Baza, nazwa);
    // Replacing another diagram needs consent; saving the open one again under its own name does
    // not.
    if (id > 0 && id != DefinicjaId
        && !PytanieTakNie(this, rsZapisDiagramu, Formatuj(rsZastapicDiagram, {nazwa})))
        return;
    // When the name is new, d keeps the Id of a default definition and not DefinicjaId, so saving
    // an open diagram under another name does not point at its old record.
    if (id > 0)
        d.Id = id;
    // The open definition saved again keeps the branches folded in its
    // preview; only those of another definition are dropped.
    if (id > 0 && id == DefinicjaId) {
        TDefinicjaDiagramu stara;
        if (WczytajDiagram(*Baza, id, stara))
            d.Zwiniete = stara.Zwiniete;
    }
    d.Nazwa = nazwa;
    d.Opcje = CzytajOpcjeDiagramu();
    d.SzerokoscRamki = CzytajOpcjeUkladu().SzerokoscRamki;
    d.Paleta = CbPaleta->currentIndex();
    d.KoloryWlasne = KoloryWlasne;
    d.Kolory = Kolory;
    d.CzcionkaPt = CzcionkaPt;
    d.ZaokraglenieMm = ZaokraglenieMm;
    d.GruboscKreskiMm = GruboscKreskiMm;
    // A built-in skin is stored as an empty name, which WczytajDefinicje reads as the default
    // skin.
    d.Skorka = Skorka.Wbudowana ? QString() : Skorka.Nazwa;
    // The typed text is stored and not the placeholder, so an empty title stays empty and keeps
    // following the default after loading.
    d.Tytul = EdtTytul->text().trimmed();
    d.Podtytul = EdtPodtytul->text().trimmed();
    d.TytulKroj = KrojZListy(CbKrojTytulu);
    d.PodtytulKroj = KrojZListy(CbKrojPodtytulu);
    d.TytulPt = SeStopienTytulu->value();
    d.PodtytulPt = SeStopienPodtytulu->value();
    d.Jezyk = CzytajOpcjeHtml().Jezyk;
    // The form goes on working with the record just saved: a second save under the same name asks
    // no question, and the caption and delete button follow it.
    DefinicjaId = ZapiszDiagram(*Baza, d);
    DefinicjaNazwa = nazwa;
    UstawTytul();
    Informacja(this, rsZapisDiagramu, Formatuj(rsDiagramZapisany, {nazwa}));
}

void TFormOpcjeDiagramu::BtnUsunClick()
{
    if (DefinicjaId <= 0)
        return;
    if (!PytanieTakNie(this, rsUsuniecieDiagr, Formatuj(rsUsunacDiagram, {DefinicjaNazwa})))
        return;
    // Only the stored record goes. The widgets keep their settings, and with the id and name
    // cleared the form becomes a new diagram that can be saved again.
    UsunDiagram(*Baza, DefinicjaId);
    DefinicjaId = 0;
    DefinicjaNazwa.clear();
    UstawTytul();
}
