/*
 * Edits the assessment of one fact: Wczytaj puts it into the widgets, the user changes them, and
 * Ocena builds a fresh record from what they show. A status is known by its position in the list,
 * which matches its position in StatusyFaktu. The rule for rejected records is applied twice, by
 * OcenaZmieniona to the display and by Ocena to the result.
 */
#include "sources/KroPanelOceny.h"

#include "app/KroNapisy.h"
#include "app/KroOkna.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalBlocker>

namespace {
const TNapis rsOcena("kropaneloceny.rsocena", "Ocena:");
const TNapis rsPreferowany("kropaneloceny.rspreferowany", "zapis preferowany");
const TNapis rsPreferowanyOpis("kropaneloceny.rspreferowanyopis",
    "Gdy osoba ma kilka zapisów tego samego faktu (np. dwa urodzenia), program bierze ten.");
const TNapis rsUzasadnienie("kropaneloceny.rsuzasadnienie", "Uzasadnienie:");
const TNapis rsUzasadnienieOpis(
    "kropaneloceny.rsuzasadnienieopis", "Dlaczego tak oceniasz - zwłaszcza gdy źródła mówią co innego.");

const QString kOdrzucony = QStringLiteral("rejected");
} // namespace

TPanelOceny::TPanelOceny(QWidget* rodzic)
    : QWidget(rodzic)
{
    setObjectName(QStringLiteral("PanelOceny"));
    CbStatus = new QComboBox(this);
    CbStatus->setObjectName(QStringLiteral("CbStatus"));
    CbStatus->setMaxVisibleItems(20);
    // The items follow the order of StatusyFaktu, because Ocena and OcenaZmieniona turn the
    // current index back into a code; sorting the list here would yield wrong statuses.
    for (const QString& kod : StatusyFaktu)
        CbStatus->addItem(EtykietaStatusuFaktu(kod));
    CbStatus->setCurrentIndex(0);
    LblStatus = new QLabel(rsOcena, this);
    LblStatus->setBuddy(CbStatus);
    ChkPreferowany = new QCheckBox(rsPreferowany, this);
    ChkPreferowany->setObjectName(QStringLiteral("ChkPreferowany"));
    ChkPreferowany->setToolTip(rsPreferowanyOpis);
    MemUzasadnienie = new QPlainTextEdit(this);
    MemUzasadnienie->setObjectName(QStringLiteral("MemUzasadnienie"));
    MemUzasadnienie->setToolTip(rsUzasadnienieOpis);
    LblUzasadnienie = new QLabel(rsUzasadnienie, this);
    LblUzasadnienie->setBuddy(MemUzasadnienie);
    LblRada = Szary(QString(), this);
    LblRada->setWordWrap(true);
    LblRada->hide();

    siatka_ = new QGridLayout(this);
    siatka_->setContentsMargins(0, 0, 0, 0);
    siatka_->setColumnStretch(1, 1);
    ocena_ = new QHBoxLayout;
    ocena_->addWidget(CbStatus);
    ocena_->addSpacing(12);
    ocena_->addWidget(ChkPreferowany);
    ocena_->addStretch();
    siatka_->addWidget(LblStatus, 0, 0);
    siatka_->addLayout(ocena_, 0, 1);
    siatka_->addWidget(LblUzasadnienie, 1, 0, Qt::AlignTop);
    siatka_->addWidget(MemUzasadnienie, 1, 1);
    siatka_->addWidget(LblRada, 2, 1);
    siatka_->setRowStretch(1, 1);

    connect(CbStatus, &QComboBox::currentIndexChanged, this, &TPanelOceny::OcenaZmieniona);
}

void TPanelOceny::Wczytaj(const TOcenaFaktu& ocena)
{
    {
        // Without the blocker the slot would react to the new status while the flag still belongs
        // to the fact shown before.
        const QSignalBlocker cisza(CbStatus);
        CbStatus->setCurrentIndex(IndeksStatusuFaktu(ocena.Status));
    }
    ChkPreferowany->setChecked(ocena.Preferowany);
    MemUzasadnienie->setPlainText(ocena.Uzasadnienie);
    // Called by hand because the signal was blocked, and after the flag is set, so that a record
    // loaded as both rejected and preferred ends up unticked.
    OcenaZmieniona();
}

TOcenaFaktu TPanelOceny::Ocena(bool zPreferowanym) const
{
    TOcenaFaktu o;
    o.Status = KodWgIndeksu(StatusyFaktu, CbStatus->currentIndex());
    o.Preferowany = zPreferowanym && ChkPreferowany->isChecked() && o.Status != kOdrzucony;
    o.Uzasadnienie = MemUzasadnienie->toPlainText().trimmed();
    o.Wczytana = true;
    return o;
}

void TPanelOceny::PokazPreferowany(bool widoczny)
{
    ChkPreferowany->setVisible(widoczny);
}

void TPanelOceny::UstawRade(const QString& tekst)
{
    LblRada->setText(tekst);
    LblRada->setVisible(!tekst.isEmpty());
}

void TPanelOceny::UstawOdstep(int piksele)
{
    // Item 1 is the spacer that the constructor puts between the status and the flag; its new size
    // takes effect once the layout is invalidated.
    if (QSpacerItem* odstep = ocena_->itemAt(1)->spacerItem()) {
        odstep->changeSize(piksele, 0);
        ocena_->invalidate();
    }
}

// Both first columns get the widest label as their minimum: with window labels of 90 and 70 and
// panel labels of 60 and 110, both become 110. The search starts from the minimum already set, so
// a repeated call does not narrow the column.
void TPanelOceny::WyrownajZ(QGridLayout* siatka)
{
    int szerokosc
        = qMax(siatka->columnMinimumWidth(0), qMax(LblStatus->sizeHint().width(), LblUzasadnienie->sizeHint().width()));
    for (int i = 0; i < siatka->count(); ++i) {
        int wiersz = 0, kolumna = 0, wierszy = 0, kolumn = 0;
        siatka->getItemPosition(i, &wiersz, &kolumna, &wierszy, &kolumn);
        QWidget* w = siatka->itemAt(i)->widget();
        // A widget spanning several columns says nothing about the label column, and layouts or
        // spacers have no widget to measure.
        if (kolumna == 0 && kolumn == 1 && w && w != this)
            szerokosc = qMax(szerokosc, w->sizeHint().width());
    }
    siatka->setColumnMinimumWidth(0, szerokosc);
    siatka_->setColumnMinimumWidth(0, szerokosc);
    siatka_->setHorizontalSpacing(siatka->horizontalSpacing());
    siatka_->setVerticalSpacing(siatka->verticalSpacing());
}

void TPanelOceny::OcenaZmieniona()
{
    const bool odrzucony = KodWgIndeksu(StatusyFaktu, CbStatus->currentIndex()) == kOdrzucony;
    if (odrzucony)
        ChkPreferowany->setChecked(false);
    // Leaving the rejected status enables the flag again but does not restore a tick cleared
    // earlier.
    ChkPreferowany->setEnabled(!odrzucony);
}
