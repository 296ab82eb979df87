/*
 * Keeps the panel of next-step hints in the left pane of the main window in line with the open
 * family, and carries out the hint the user clicks. OdswiezPanelKroku rebuilds the hints and
 * stores a stamp of the database in stan_; OdswiezPoZmianieRodziny compares stamps and skips the
 * rebuild when nothing was written. The tick of MnuPanelKroku decides whether the panel may show:
 * the saved setting provides it at start, and both the menu item and the panel's own hide signal
 * save it again. Each handler of a panel signal ends with a refresh.
 */
#include "app/KroPoleceniaKroku.h"

#include "analysis/KroNastepnyKrok.h"
#include "analysis/KroNastepnyKrokPanel.h"
#include "app/KroMainForm.h"
#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "app/KroPoleceniaMiejsc.h"
#include "app/KroUstawienia.h"

#include <QAction>
#include <QBoxLayout>
#include <QDate>
#include <QLabel>
#include <QTabWidget>

#include <sqlite3.h>

namespace {
const TNapis rsToJa("kromainform.rstoja", "To ja");
const TNapis rsToJaZaznacz(
    "kromainform.rstojazaznacz", "Zaznacz siebie na liście osób, a potem kliknij „To ja” jeszcze raz.");
const TNapis rsCzyToTy("kromainform.rsczytoty",
    "Czy to Ty: %s?\r\n\r\nOd tej osoby program będzie liczył podpowiedzi o rodzicach i dziadkach. Zmienisz to w "
    "każdej chwili w menu Osoby.");

// A setting that was never saved reads as 1, so the panel appears on first use. Only the exact
// text 0 turns it off.
bool PanelChciany()
{
    return CzytajUstawienie(QString::fromLatin1(UstPanelNastepnyKrok), QStringLiteral("1")) != QLatin1String("0");
}
} // namespace

TPoleceniaKroku::TPoleceniaKroku(TFormGlowne* okno)
    : QObject(okno)
    , okno_(*okno)
{
    setObjectName(QStringLiteral("PoleceniaKroku"));
    panel_ = new TPanelNastepnyKrok(okno_.PanelLewy);
    if (auto* lewy = qobject_cast<QBoxLayout*>(okno_.PanelLewy->layout()))
        lewy->addWidget(panel_);
    panel_->hide();
    connect(panel_, &TPanelNastepnyKrok::OnAkcja, this, &TPoleceniaKroku::PanelKrokuAkcja);
    connect(panel_, &TPanelNastepnyKrok::OnPomin, this, &TPoleceniaKroku::PanelKrokuPomin);
    connect(panel_, &TPanelNastepnyKrok::OnPrzywroc, this, &TPoleceniaKroku::PanelKrokuPrzywroc);
    connect(panel_, &TPanelNastepnyKrok::OnUkryj, this, &TPoleceniaKroku::PanelKrokuUkryj);

    if (QAction* a = okno_.Akcja(QStringLiteral("MnuPanelKroku"))) {
        a->setCheckable(true);
        a->setChecked(PanelChciany());
    }
    okno_.PodlaczPolecenia<TPoleceniaKroku>(
        this, {{"MnuToJa", &TPoleceniaKroku::MnuToJaClick}, {"MnuPanelKroku", &TPoleceniaKroku::MnuPanelKrokuClick}});
}

// A stamp that changes when the family does: another connection handle, more rows written by this
// one, or a commit from elsewhere. With no family open it stays at its default values.
TPoleceniaKroku::TStan TPoleceniaKroku::StanRodziny() const
{
    TStan s;
    if (!okno_.Db.Otwarta())
        return s;
    s.Uchwyt = okno_.Db.Uchwyt();
    // Every row this connection wrote counts; another program's commit
    // changes the version.
    s.Zmiany = sqlite3_total_changes64(okno_.Db.Uchwyt());
    s.Wersja = okno_.Db.Liczba(QStringLiteral("PRAGMA data_version"));
    return s;
}

void TPoleceniaKroku::OdswiezPanelKroku()
{
    // Whatever fails here only hides the panel until the next refresh.
    try {
        QAction* przelacznik = okno_.Akcja(QStringLiteral("MnuPanelKroku"));
        if (okno_.Db.Otwarta() && przelacznik && przelacznik->isChecked()) {
            const qint32 pominiete = IlePominietych(okno_.Db);
            const TKroki kroki = ZbudujPodpowiedzi(okno_.Db, QDate::currentDate());
            panel_->UstawKroki(kroki, pominiete);
            panel_->show();
        } else {
            panel_->hide();
        }
        // Taken after the hints are built, so rows written along the way are already counted and
        // do not look like a new change at the next comparison.
        stan_ = StanRodziny();
    } catch (...) {
        panel_->hide();
        // The default stamp does not match that of an open family, so the next check tries the
        // rebuild again.
        stan_ = TStan();
    }
}

void TPoleceniaKroku::OdswiezPoZmianieRodziny()
{
    try {
        // If the stamp cannot be read, the empty handler lets control fall through to the full
        // refresh, which has its own handling of errors.
        if (StanRodziny() == stan_)
            return;
    } catch (...) {
    }
    OdswiezPanelKroku();
}

void TPoleceniaKroku::MnuPanelKrokuClick()
{
    Bezpiecznie(&okno_, [&] {
        // The item ticks and unticks itself.
        const QAction* a = okno_.Akcja(QStringLiteral("MnuPanelKroku"));
        ZapiszUstawienie(
            QString::fromLatin1(UstPanelNastepnyKrok), a && a->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        OdswiezPanelKroku();
    });
}

void TPoleceniaKroku::MnuToJaClick()
{
    Bezpiecznie(&okno_, [&] {
        if (!okno_.WymagajRodziny())
            return;
        if (okno_.FOsobaId <= 0) {
            Informacja(&okno_, rsToJa, rsToJaZaznacz);
            return;
        }
        if (!PytanieTakNie(&okno_, rsToJa, Formatuj(rsCzyToTy, {okno_.LblOsoba->text()}), QMessageBox::Question))
            return;
        UstawOsobeJa(okno_.Db, okno_.FOsobaId);
        OdswiezPanelKroku();
    });
}

// Goes through the menu item, so a hint does just what the menu would do, and a missing or
// disabled item does nothing.
void TPoleceniaKroku::Uruchom(const char* polecenie)
{
    if (QAction* a = okno_.Akcja(QString::fromLatin1(polecenie)); a && a->isEnabled())
        a->trigger();
}

// An id of 0 means the hint concerns no particular person: the selection stays and only the tab
// changes.
void TPoleceniaKroku::IdzDoOsoby(qint64 osoba, QWidget* zakladka)
{
    if (osoba > 0)
        okno_.PrzejdzDoOsoby(osoba);
    okno_.PcKarta->setCurrentWidget(zakladka);
}

void TPoleceniaKroku::PanelKrokuAkcja(const TKrok& krok)
{
    // The hint is the panel's: a copy, since a refresh replaces the list.
    const TKrok k = krok;
    Bezpiecznie(&okno_, [&] {
        switch (k.Akcja) {
        case kaNowaOsoba:
            okno_.MnuNowaClick();
            break;
        case kaToJa:
            MnuToJaClick();
            break;
        case kaRodzina:
            IdzDoOsoby(k.OsobaId, okno_.TabRodzina);
            break;
        case kaEdytujOsobe:
            // Passing the current tab keeps the user on it. It is read before the move to the
            // person, so it is set again should that move switch tabs.
            IdzDoOsoby(k.OsobaId, okno_.PcKarta->currentWidget());
            okno_.MnuEdytujClick();
            break;
        case kaZrodla:
            Uruchom("MnuZrodla");
            break;
        case kaZdarzenia:
            IdzDoOsoby(k.OsobaId, okno_.TabZdarzenia);
            break;
        case kaKolejka:
            Uruchom("MnuKolejkaImportu");
            break;
        case kaAdresy:
            Uruchom("MnuAdresy");
            break;
        case kaMiejsca:
            // The places commands are looked up among the window's children, and without them the
            // hint does nothing.
            if (auto* miejsca = okno_.findChild<TPoleceniaMiejsc*>())
                miejsca->PokazMiejscaBezWspolrzednych();
            break;
        case kaWalidator:
            Uruchom("MnuWalidator");
            break;
        case kaKopia:
            Uruchom("MnuZapiszKopie");
            break;
        case kaDokumenty:
            IdzDoOsoby(k.OsobaId, okno_.TabDokumenty);
            break;
        default:
            break;
        }
    });
    // Stands outside the guarded block, so the hints are also rebuilt when the command returned
    // early, as the action may have settled the hint.
    OdswiezPanelKroku();
}

void TPoleceniaKroku::PanelKrokuPomin(const TKrok& krok)
{
    // Copied for the same reason as in PanelKrokuAkcja: the reference may point into the list that
    // the refresh replaces.
    const TKrok k = krok;
    Bezpiecznie(&okno_, [&] { PominPodpowiedz(okno_.Db, k, QDate::currentDate()); });
    OdswiezPanelKroku();
}

void TPoleceniaKroku::PanelKrokuPrzywroc()
{
    Bezpiecznie(&okno_, [&] { PrzywrocPominiete(okno_.Db); });
    OdswiezPanelKroku();
}

void TPoleceniaKroku::PanelKrokuUkryj()
{
    Bezpiecznie(&okno_, [&] {
        if (QAction* a = okno_.Akcja(QStringLiteral("MnuPanelKroku")))
            a->setChecked(false);
        // QAction::setChecked does not emit triggered, so the choice is saved here directly. The
        // tick has to be cleared before the refresh, which reads it to decide whether to hide the
        // panel.
        ZapiszUstawienie(QString::fromLatin1(UstPanelNastepnyKrok), QStringLiteral("0"));
    });
    OdswiezPanelKroku();
}
