#include "app/KroMainForm.h"

#include "app/KroNapisy.h"
#include "core/KroDb.h"

#include <QLabel>

namespace {
const TNapis rsTytul("kromainform.rstytul", "Kronikarium (wersja beta)");
const TNapis rsRodzina("kromainform.rsrodzina", "Otwarta rodzina: %s");
} // namespace

QString TytulGlowny()
{
    return rsTytul;
}

TFormGlowne::TFormGlowne(TKroDb& db, QWidget* rodzic) : QMainWindow(rodzic), db_(db)
{
    setWindowTitle(TytulGlowny());
    setMinimumSize(640, 480);
    auto* opis = new QLabel(Formatuj(rsRodzina, {db_.NazwaPliku()}), this);
    opis->setObjectName(QStringLiteral("LblRodzina"));
    opis->setAlignment(Qt::AlignCenter);
    setCentralWidget(opis);
}
