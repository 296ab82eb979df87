#include "places/KroSpisMiejscForm.h"

#include "app/KroCzekanie.h"
#include "app/KroJezyk.h"
#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "places/KroMiejscaForm.h"
#include "places/KroPanstwa.h"
#include "places/KroSpisMiejsc.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const TNapis rsSpisMiejscowosci("krospismiejscform.rsspismiejscowosci", "Spis miejscowości");
const TNapis rsBrakSpisow("krospismiejscform.rsbrakspisow",
    "W katalogu programu nie ma spisów miejscowości (slowniki\\miejscowosci). Spisy państw są do pobrania ze strony "
    "programu: każdy osobno albo cały komplet. Rozpakuj je do katalogu programu.");
const TNapis rsKtoreTo("krospismiejscform.rsktoreto", "Które to „%s”? Do sprawdzenia zostało jeszcze: %d.");
const TNapis rsSzukajNazwy("krospismiejscform.rsszukajnazwy", "Nazwa:");
const TNapis rsSzukajPodp("krospismiejscform.rsszukajpodp", "początek nazwy - także dawnej albo obcej");
const TNapis rsPanstwo("krospismiejscform.rspanstwo", "Państwo:");
const TNapis rsWszystkieSpisy("krospismiejscform.rswszystkiespisy", "(wszystkie spisy)");
const TNapis rsSpisObozow("krospismiejscform.rsspisobozow", "Obozy (koncentracyjne, zagłady, pracy)");
const TNapis rsKolNazwa("krospismiejscform.rskolnazwa", "Nazwa");
const TNapis rsKolRodzaj("krospismiejscform.rskolrodzaj", "Rodzaj");
const TNapis rsKolCzesc("krospismiejscform.rskolczesc", "Część miejscowości");
const TNapis rsKolPodzial("krospismiejscform.rskolpodzial", "Podział dziś");
const TNapis rsKolPanstwo("krospismiejscform.rskolpanstwo", "Państwo");
const TNapis rsKolWsp("krospismiejscform.rskolwsp", "Współrzędne");
const TNapis rsZrodla("krospismiejscform.rszrodla", "Źródła: %s");
const TNapis rsPokazNaMapie("krospismiejscform.rspokaznamapie", "Pokaż na &mapie");
const TNapis rsWybierz("krospismiejscform.rswybierz", "&Wybierz");
const TNapis rsAnuluj("krospismiejscform.rsanuluj", "&Anuluj");
const TNapis rsZapisz("krospismiejscform.rszapisz", "&Zapisz");
const TNapis rsZapiszOpis(
    "krospismiejscform.rszapiszopis", "Zapisz zaznaczoną miejscowość w tym miejscu i przejdź do następnego");
const TNapis rsPomin("krospismiejscform.rspomin", "&Pomiń");
const TNapis rsPominOpis("krospismiejscform.rspominopis", "Zostaw to miejsce bez zmian i przejdź do następnego");
const TNapis rsWyjdz("krospismiejscform.rswyjdz", "W&yjdź");
const TNapis rsWyjdzOpis("krospismiejscform.rswyjdzopis",
    "Pomiń to i wszystkie pozostałe miejsca i zamknij okno. To, co już zapisano, zostaje.");
const TNapis rsWpiszNazwe("krospismiejscform.rswpisznazwe", "Wpisz co najmniej dwie litery nazwy.");
const TNapis rsTrafionoPo("krospismiejscform.rstrafionopo", "%s (%s)");
const TNapis rsZnaleziono("krospismiejscform.rsznaleziono", "Znaleziono: %d.|Znaleziono: %d.|Znaleziono: %d.");
const TNapis rsZaDuzo("krospismiejscform.rszaduzo", "Pokazuję pierwsze %d - wpisz dłuższą nazwę albo wybierz państwo.");
const TNapis rsWskaz("krospismiejscform.rswskaz", "Wskaż miejscowość na liście.");
const TNapis rsRodzCzesc("krospismiejscform.rsrodzczesc", "część miejscowości");
const TNapis rsRodzHistoryczna("krospismiejscform.rsrodzhistoryczna", "miejscowość historyczna");
const TNapis rsRodzOpuszczona("krospismiejscform.rsrodzopuszczona", "miejscowość opuszczona");
const TNapis rsRodzZniszczona("krospismiejscform.rsrodzzniszczona", "miejscowość zniszczona");
const TNapis rsRodzStolica("krospismiejscform.rsrodzstolica", "stolica");
const TNapis rsRodzSiedziba("krospismiejscform.rsrodzsiedziba", "siedziba jednostki");
const TNapis rsRodzFarma("krospismiejscform.rsrodzfarma", "gospodarstwa (farmy)");
const TNapis rsRodzMiejsce("krospismiejscform.rsrodzmiejsce", "miejsce zamieszkane");

constexpr int kLimit = 300;

QString EtykietaSpisu(const TSpis& s)
{
    return s.Obozy ? rsSpisObozow.Tekst() : NazwaPanstwa(nullptr, s.Kraj);
}

} // namespace

QString OpisRodzajuPozycji(const TPozycjaSpisu& p)
{
    if (p.Zrodlo == QLatin1String("wikidata"))
        return OpisObozu(p.RodzajZrodlowy);
    const QString etykieta = EtykietaRodzajuMiejsca(p.Rodzaj);
    if (p.Zrodlo == QLatin1String("prng"))
        return p.RodzajZrodlowy.isEmpty() ? etykieta : p.RodzajZrodlowy;
    const QString& k = p.RodzajZrodlowy;
    if (k == QLatin1String("PPLX"))
        return rsRodzCzesc;
    if (k == QLatin1String("PPLH") || k == QLatin1String("PPLCH"))
        return rsRodzHistoryczna;
    if (k == QLatin1String("PPLQ"))
        return rsRodzOpuszczona;
    if (k == QLatin1String("PPLW"))
        return rsRodzZniszczona;
    if (k == QLatin1String("PPLC") || k == QLatin1String("PPLG"))
        return rsRodzStolica;
    if (k == QLatin1String("PPLA") || k == QLatin1String("PPLA2") || k == QLatin1String("PPLA3")
        || k == QLatin1String("PPLA4"))
        return etykieta + QStringLiteral(", ") + rsRodzSiedziba.Tekst();
    if (k == QLatin1String("PPLF"))
        return rsRodzFarma;
    if (k == QLatin1String("PPLL"))
        return rsRodzMiejsce;
    return etykieta;
}

bool SaSpisy(bool powiadom, QWidget* wlasciciel)
{
    if (!ListaSpisow().isEmpty())
        return true;
    if (powiadom)
        Informacja(wlasciciel, rsSpisMiejscowosci, rsBrakSpisow);
    return false;
}

TFormSpisMiejsc::TFormSpisMiejsc(bool wsadowy, QWidget* wlasciciel)
    : QDialog(wlasciciel)
    , Wsadowy(wsadowy)
    , Wynik(wsadowy ? 2 : 0)
{
    setObjectName(QStringLiteral("FormSpisMiejsc"));
    setWindowTitle(rsSpisMiejscowosci);
    EdtNazwa = new QLineEdit(this);
    EdtNazwa->setPlaceholderText(rsSzukajPodp);
    EdtNazwa->setClearButtonEnabled(true);
    CbPanstwo = new QComboBox(this);
    CbPanstwo->setMaxVisibleItems(20);
    CbPanstwo->addItem(rsWszystkieSpisy);
    Spisy = ListaSpisow();
    QStringList zrodla;
    for (const TSpis& s : Spisy) {
        CbPanstwo->addItem(EtykietaSpisu(s));
        zrodla << EtykietaSpisu(s) + QStringLiteral(" - ") + OpisZrodlaSpisu(s);
    }
    CbPanstwo->setCurrentIndex(0);
    LvWyniki = new QTreeWidget(this);
    LvWyniki->setRootIsDecorated(false);
    LvWyniki->setUniformRowHeights(true);
    LvWyniki->setSelectionBehavior(QAbstractItemView::SelectRows);
    LvWyniki->setSelectionMode(QAbstractItemView::SingleSelection);
    LvWyniki->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LvWyniki->setHeaderLabels({rsKolNazwa, rsKolRodzaj, rsKolCzesc, rsKolPodzial, rsKolPanstwo, rsKolWsp});
    const int szer[] = {220, 150, 150, 260, 110, 160};
    for (int i = 0; i < 6; ++i)
        LvWyniki->setColumnWidth(i, szer[i]);
    LblStan = new QLabel(this);
    LblZrodla = Szary(Formatuj(rsZrodla, {zrodla.join(QStringLiteral("; "))}), this);
    LblZrodla->setWordWrap(true);
    BtnMapa = Przycisk(rsPokazNaMapie, this, 120);
    TmrSzukaj = new QTimer(this);
    TmrSzukaj->setSingleShot(true);
    TmrSzukaj->setInterval(300);

    auto* gora = new QHBoxLayout;
    auto* lblNazwa = new QLabel(rsSzukajNazwy, this);
    lblNazwa->setBuddy(EdtNazwa);
    gora->addWidget(lblNazwa);
    gora->addWidget(EdtNazwa, 1);
    gora->addWidget(new QLabel(rsPanstwo, this));
    gora->addWidget(CbPanstwo);
    auto* dol = new QHBoxLayout;
    dol->addWidget(BtnMapa);
    dol->addStretch();
    if (wsadowy) {
        BtnZapisz = Przycisk(rsZapisz, this);
        BtnZapisz->setDefault(true);
        BtnZapisz->setToolTip(rsZapiszOpis);
        BtnPomin = Przycisk(rsPomin, this);
        BtnPomin->setToolTip(rsPominOpis);
        BtnWyjdz = Przycisk(rsWyjdz, this);
        BtnWyjdz->setToolTip(rsWyjdzOpis);
        dol->addWidget(BtnZapisz);
        dol->addWidget(BtnPomin);
        dol->addWidget(BtnWyjdz);
        connect(BtnZapisz, &QPushButton::clicked, this, &TFormSpisMiejsc::BtnWybierzClick);
        connect(BtnPomin, &QPushButton::clicked, this, &TFormSpisMiejsc::BtnPominClick);
        connect(BtnWyjdz, &QPushButton::clicked, this, &TFormSpisMiejsc::BtnWyjdzClick);
    } else {
        BtnWybierz = Przycisk(rsWybierz, this);
        BtnWybierz->setDefault(true);
        BtnAnuluj = Przycisk(rsAnuluj, this);
        dol->addWidget(BtnWybierz);
        dol->addWidget(BtnAnuluj);
        connect(BtnWybierz, &QPushButton::clicked, this, &TFormSpisMiejsc::BtnWybierzClick);
        connect(BtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    }
    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(10, 10, 10, 10);
    uklad->addLayout(gora);
    uklad->addWidget(LvWyniki, 1);
    uklad->addWidget(LblStan);
    uklad->addWidget(LblZrodla);
    uklad->addLayout(dol);
    resize(1100, 560);
    setMinimumSize(760, 360);

    auto zmiana = [this] {
        if (!ZapisProgramu)
            TmrSzukaj->start();
    };
    connect(EdtNazwa, &QLineEdit::textChanged, this, zmiana);
    connect(CbPanstwo, &QComboBox::currentIndexChanged, this, zmiana);
    connect(TmrSzukaj, &QTimer::timeout, this, [this] {
        TmrSzukaj->stop();
        Bezpiecznie(
            this, [this] { Szukaj(); }, rsSpisMiejscowosci);
    });
    connect(LvWyniki, &QTreeWidget::itemDoubleClicked, this, &TFormSpisMiejsc::BtnWybierzClick);
    connect(BtnMapa, &QPushButton::clicked, this, &TFormSpisMiejsc::BtnMapaClick);
}

void TFormSpisMiejsc::UstawNazwe(const QString& nazwa)
{
    ZapisProgramu = true;
    EdtNazwa->setText(nazwa);
    ZapisProgramu = false;
}

void TFormSpisMiejsc::Szukaj()
{
    const QString nazwa = EdtNazwa->text();
    if (KluczSzukania(nazwa).toUtf8().size() < 2) {
        Trafienia.clear();
        PokazWyniki();
        LblStan->setText(rsWpiszNazwe);
        return;
    }
    const int i = CbPanstwo->currentIndex();
    const QString kraj = i >= 1 && i - 1 < Spisy.size() ? Spisy[i - 1].Kraj : QString();
    {
        TKursorCzekania kursor;
        Trafienia = SzukajMiejscowosci(nazwa, kraj, kLimit);
    }
    PokazWyniki();
}

void TFormSpisMiejsc::PokazWyniki()
{
    LvWyniki->setUpdatesEnabled(false);
    LvWyniki->clear();
    QList<QTreeWidgetItem*> wiersze;
    for (int i = 0; i < Trafienia.size(); ++i) {
        const TPozycjaSpisu& p = Trafienia[i];
        auto* e = new QTreeWidgetItem({p.Trafienie.isEmpty() ? p.Nazwa : Formatuj(rsTrafionoPo, {p.Nazwa, p.Trafienie}),
            OpisRodzajuPozycji(p), p.Nadrzedne, PodzialDzis(p), NazwaPanstwa(nullptr, p.Kraj),
            p.MaWspolrzedne ? TekstWspolrzednych(p.Lat, p.Lon) : QString()});
        e->setData(0, Qt::UserRole, i);
        wiersze << e;
    }
    LvWyniki->addTopLevelItems(wiersze);
    LvWyniki->setUpdatesEnabled(true);
    if (!wiersze.isEmpty())
        LvWyniki->setCurrentItem(wiersze.first());
    LblStan->setText(
        Trafienia.size() < kLimit ? FormatLiczby(Trafienia.size(), rsZnaleziono) : Formatuj(rsZaDuzo, {kLimit}));
}

int TFormSpisMiejsc::Wybrany() const
{
    const QTreeWidgetItem* e = LvWyniki->currentItem();
    if (!e || !e->isSelected())
        return -1;
    const int i = e->data(0, Qt::UserRole).toInt();
    return i >= 0 && i < Trafienia.size() ? i : -1;
}

void TFormSpisMiejsc::BtnWybierzClick()
{
    if (Wybrany() < 0) {
        Informacja(this, rsSpisMiejscowosci, rsWskaz);
        return;
    }
    Wynik = 0;
    accept();
}

void TFormSpisMiejsc::BtnMapaClick()
{
    Bezpiecznie(
        this,
        [&] {
            const int i = Wybrany();
            if (i < 0 || !Trafienia[i].MaWspolrzedne) {
                Informacja(this, rsSpisMiejscowosci, rsWskaz);
                return;
            }
            OtworzMapeWWW(LinkDoMapy(Trafienia[i].Lat, Trafienia[i].Lon));
        },
        rsSpisMiejscowosci);
}

void TFormSpisMiejsc::BtnPominClick()
{
    Wynik = 1;
    reject();
}

void TFormSpisMiejsc::BtnWyjdzClick()
{
    Wynik = 2;
    done(QDialog::Rejected);
}

void TFormSpisMiejsc::keyPressEvent(QKeyEvent* e)
{
    if (Wsadowy && e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        BtnPominClick();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool WybierzZeSpisu(const QString& nazwa, TPozycjaSpisu& pozycja, QWidget* wlasciciel)
{
    if (!SaSpisy(true, wlasciciel))
        return false;
    TFormSpisMiejsc okno(false, wlasciciel);
    okno.UstawNazwe(nazwa);
    okno.Szukaj();
    if (okno.exec() != QDialog::Accepted)
        return false;
    const int i = okno.Wybrany();
    if (i < 0)
        return false;
    pozycja = okno.Trafienia[i];
    return true;
}

qint32 KtoreTo(const TMiejsceSlownika& miejsce, const TPozycjeSpisu& kandydaci, qint32 pozostalo,
    TPozycjaSpisu& pozycja, QWidget* wlasciciel)
{
    TFormSpisMiejsc okno(true, wlasciciel);
    okno.setWindowTitle(Formatuj(rsKtoreTo, {miejsce.Nazwa, pozostalo}));
    okno.UstawNazwe(miejsce.Nazwa);
    okno.Trafienia = kandydaci;
    okno.PokazWyniki();
    okno.exec();
    if (okno.Wynik != 0)
        return okno.Wynik;
    const int i = okno.Wybrany();
    if (i < 0)
        return 1;
    pozycja = okno.Trafienia[i];
    return 0;
}
