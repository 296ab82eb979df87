/*
 * Turns the open family's places into dialogs and map pages. A map command builds a TMapa from the
 * database and hands it to ZapiszIPokazMape, which gets the base layer from KonturowyPodklad,
 * writes the page and passes it to the browser. The layer is kept in the family's settings and not
 * in this object, so it is read anew at each use and follows a change of family. The dictionary
 * and cemetery commands write no page; they end with a refresh of the current person's card.
 */
#include "app/KroPoleceniaMiejsc.h"

#include "app/KroCzekanie.h"
#include "app/KroHelpForm.h"
#include "app/KroMainForm.h"
#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "app/KroProgram.h"
#include "core/KroUstawieniaRodziny.h"
#include "places/KroCmentarzeForm.h"
#include "places/KroMapy.h"
#include "places/KroMiejscaForm.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

namespace {
const TNapis rsMapy("kropoleceniamiejsc.rsmapy", "Mapy");
const TNapis rsMapaPusta("kropoleceniamiejsc.rsmapapusta",
    "Na mapie nie ma ani jednego punktu - miejscowości nie mają jeszcze współrzędnych. Lista miejsc do uzupełnienia "
    "stoi pod mapą.\r\n\r\nOtworzyć mapę mimo to?");
const TNapis rsMapaUrodzen("kropoleceniamiejsc.rsmapaurodzen", "Mapa miejsc urodzenia");
const TNapis rsNazwiskoRodu("kropoleceniamiejsc.rsnazwiskorodu", "Nazwisko rodu (puste pole = cała rodzina):");
const TNapis rsMapaZyjacych("kropoleceniamiejsc.rsmapazyjacych",
    "Mapa zapisuje się do pliku HTML, który łatwo komuś wysłać. Ukryć imiona, nazwiska i lata urodzenia osób żyjących "
    "i tych, o których nie wiadomo, czy żyją? Ich miejsca urodzenia zostaną policzone na mapie bez danych "
    "osobowych.");
const TNapis rsUkryjZyjacych("kropoleceniamiejsc.rsukryjzyjacych", "Ukryj żyjących");
const TNapis rsPokazWszystkich("kropoleceniamiejsc.rspokazwszystkich", "Pokaż wszystkich");
const TNapis rsAnuluj("kropoleceniamiejsc.rsanuluj", "Anuluj");
const TNapis rsMapaWedrowek("kropoleceniamiejsc.rsmapawedrowek", "Mapa wędrówek");
const TNapis rsMapaWedrowekOsoba("kropoleceniamiejsc.rsmapawedrowekosoba",
    "Najpierw wskaż osobę na liście - mapa pokazuje drogę życia jednej osoby.");

// The stored value that means contour pages. KonturowyPodklad takes any other value, or a missing
// setting, for the OSM layer.
const QString kKontur = QStringLiteral("kontur");
} // namespace

TPoleceniaMiejsc::TPoleceniaMiejsc(TFormGlowne* okno)
    : QObject(okno)
    , okno_(*okno)
{
    setObjectName(QStringLiteral("PoleceniaMiejsc"));
    // The two layer items share one slot, which tells them apart by the object name of the sender.
    okno_.PodlaczPolecenia(this,
        {
            {"MnuSlownikMiejsc", &TPoleceniaMiejsc::MnuSlownikMiejscClick},
            {"MnuCmentarze", &TPoleceniaMiejsc::MnuCmentarzeClick},
            {"MnuMapaUrodzen", &TPoleceniaMiejsc::MnuMapaUrodzenClick},
            {"MnuMapaWedrowek", &TPoleceniaMiejsc::MnuMapaWedrowekClick},
            {"MnuMapaParafii", &TPoleceniaMiejsc::MnuMapaParafiiClick},
            {"MnuPodkladOsm", &TPoleceniaMiejsc::MnuPodkladClick},
            {"MnuPodkladKontur", &TPoleceniaMiejsc::MnuPodkladClick},
        });
    // The radio mark is set just before the menu shows, because the family, and its setting with
    // it, may have changed since the last time.
    if (okno_.MnuMapy)
        connect(okno_.MnuMapy, &QMenu::aboutToShow, this, &TPoleceniaMiejsc::MnuMapyClick);
}

void TPoleceniaMiejsc::OdswiezKarteOsoby()
{
    if (okno_.FOsobaId > 0)
        okno_.OdswiezPoZmianie(okno_.FOsobaId);
}

// With no family open the answer is false and the OSM item gets the mark. Only the chosen item is
// ticked and none is unticked, so the two items must exclude each other.
bool TPoleceniaMiejsc::KonturowyPodklad()
{
    const bool kontur = okno_.Db.Otwarta()
        && CzytajUstawienieRodziny(&okno_.Db, KluczeRodziny::MapyPodklad, QStringLiteral("osm")) == kKontur;
    if (QAction* a = okno_.Akcja(kontur ? QStringLiteral("MnuPodkladKontur") : QStringLiteral("MnuPodkladOsm")))
        a->setChecked(true);
    return kontur;
}

void TPoleceniaMiejsc::MnuMapyClick()
{
    Bezpiecznie(&okno_, [&] { KonturowyPodklad(); });
}

void TPoleceniaMiejsc::MnuPodkladClick()
{
    Bezpiecznie(&okno_, [&] {
        // A direct call of the slot has no sender and counts as a choice of OSM.
        const bool kontur = sender() && sender()->objectName() == QLatin1String("MnuPodkladKontur");
        if (okno_.WymagajRodziny())
            ZapiszUstawienieRodziny(&okno_.Db, KluczeRodziny::MapyPodklad, kontur ? kKontur : QStringLiteral("osm"));
        // Runs also when no family is open: the click has already moved the mark, and this puts it
        // back to what the setting says.
        KonturowyPodklad();
    });
}

void TPoleceniaMiejsc::ZapiszIPokazMape(const TMapa& mapa, const QString& nazwa)
{
    // The page is written before the question about an empty map, so a "No" leaves the file on the
    // disk and only keeps it from being opened. The inner block ends the wait cursor before a
    // message can appear.
    QString sciezka;
    {
        TKursorCzekania kursor;
        sciezka = ZapiszMape(mapa, KatalogProgramu(), nazwa, KonturowyPodklad());
    }
    if (mapa.Punkty.isEmpty()
        && Komunikat(&okno_, QMessageBox::Information, rsMapy, rsMapaPusta, QMessageBox::Yes | QMessageBox::No)
            != QMessageBox::Yes)
        return;
    // Only the page just written, in the maps folder, goes to the browser.
    const QFileInfo plik(sciezka);
    // cleanPath takes "..", "." and doubled separators out of both sides, so "export/x/../mapy"
    // and "export/mapy" compare as one folder. The suffix must be "html" in small letters. A path
    // that fails a test is passed over without a message.
    const QString katalog = QDir(KatalogProgramu()).absoluteFilePath(QStringLiteral("export/mapy"));
    if (!plik.isFile() || plik.suffix() != QLatin1String("html")
        || QDir::cleanPath(plik.absolutePath()) != QDir::cleanPath(katalog))
        return;
    OtworzAdres(QUrl::fromLocalFile(plik.absoluteFilePath()));
}

void TPoleceniaMiejsc::MnuSlownikMiejscClick()
{
    Bezpiecznie(&okno_, [&] {
        if (!okno_.WymagajRodziny())
            return;
        // False asks for the whole dictionary; PokazMiejscaBezWspolrzednych passes true.
        PokazSlownikMiejsc(okno_.Db, false, &okno_);
        OdswiezKarteOsoby();
    });
}

void TPoleceniaMiejsc::PokazMiejscaBezWspolrzednych()
{
    Bezpiecznie(&okno_, [&] {
        if (!okno_.WymagajRodziny())
            return;
        PokazSlownikMiejsc(okno_.Db, true, &okno_);
        OdswiezKarteOsoby();
    });
}

void TPoleceniaMiejsc::MnuCmentarzeClick()
{
    Bezpiecznie(&okno_, [&] {
        if (!okno_.WymagajRodziny())
            return;
        PokazCmentarze(okno_.Db, &okno_);
        OdswiezKarteOsoby();
    });
}

// Puts two questions before any map is built, first the surname and then what to do with living
// persons. A cancel at either one ends the command with nothing written. An empty surname is no
// cancel: it goes on to MapaUrodzen as it is.
void TPoleceniaMiejsc::MnuMapaUrodzenClick()
{
    Bezpiecznie(&okno_, [&] {
        if (!okno_.WymagajRodziny())
            return;
        QInputDialog d(&okno_);
        d.setObjectName(QStringLiteral("NazwiskoRodu"));
        d.setWindowTitle(rsMapaUrodzen);
        d.setLabelText(rsNazwiskoRodu);
        d.setInputMode(QInputDialog::TextInput);
        if (d.exec() != QDialog::Accepted)
            return;
        const QString nazwisko = d.textValue();

        QMessageBox pytanie(QMessageBox::Question, rsMapaUrodzen, Linie(rsMapaZyjacych), QMessageBox::NoButton, &okno_);
        pytanie.setObjectName(QStringLiteral("MapaZyjacych"));
        QPushButton* ukryj = pytanie.addButton(rsUkryjZyjacych, QMessageBox::YesRole);
        ukryj->setObjectName(QStringLiteral("BtnUkryjZyjacych"));
        QPushButton* wszyscy = pytanie.addButton(rsPokazWszystkich, QMessageBox::NoRole);
        wszyscy->setObjectName(QStringLiteral("BtnPokazWszystkich"));
        QPushButton* anuluj = pytanie.addButton(rsAnuluj, QMessageBox::RejectRole);
        anuluj->setObjectName(QStringLiteral("BtnAnuluj"));
        // Enter hides the living and Escape cancels, so a page with their names takes a deliberate
        // choice of the other button.
        pytanie.setDefaultButton(ukryj);
        pytanie.setEscapeButton(anuluj);
        pytanie.exec();
        if (pytanie.clickedButton() != ukryj && pytanie.clickedButton() != wszyscy)
            return;
        ZapiszIPokazMape(
            MapaUrodzen(okno_.Db, nazwisko, pytanie.clickedButton() == ukryj), QStringLiteral("mapa_urodzen"));
    });
}

void TPoleceniaMiejsc::MnuMapaWedrowekClick()
{
    Bezpiecznie(&okno_, [&] {
        if (!okno_.WymagajRodziny())
            return;
        if (okno_.FOsobaId <= 0) {
            Informacja(&okno_, rsMapaWedrowek, rsMapaWedrowekOsoba);
            return;
        }
        // The person's id is part of the file name: person 17 gets "mapa_wedrowek_17", so the
        // routes of two persons are kept in separate pages.
        ZapiszIPokazMape(
            MapaWedrowek(okno_.Db, okno_.FOsobaId), QStringLiteral("mapa_wedrowek_") + QString::number(okno_.FOsobaId));
    });
}

void TPoleceniaMiejsc::MnuMapaParafiiClick()
{
    Bezpiecznie(&okno_, [&] {
        if (!okno_.WymagajRodziny())
            return;
        ZapiszIPokazMape(MapaParafii(okno_.Db), QStringLiteral("mapa_parafii"));
    });
}
