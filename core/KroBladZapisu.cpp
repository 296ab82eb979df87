/*
 * Turns a system error code and a file device into a sentence for the user. OpisBleduZapisu tries
 * its sources in turn: the sentence OpisBleduSystemu has for the code, then the free space of the
 * file's folder, then the device's own text, and last a general sentence with the number. An empty
 * result from OpisBleduSystemu is the sign to go on.
 */
#include "core/KroBladZapisu.h"

#include "app/KroNapisy.h"

#include <QFileDevice>
#include <QFileInfo>
#include <QStorageInfo>

#include <cerrno>

namespace {
const TNapis rsBrakMiejsca("krobladzapisu.rsbrakmiejsca", "brak miejsca na urządzeniu (dysk jest pełny)");
const TNapis rsPrzydzial("krobladzapisu.rsprzydzial", "wyczerpany przydział miejsca na dysku dla tego użytkownika");
const TNapis rsUrzadzenieTylkoDoOdczytu("krobladzapisu.rsurzadzenietylkodoodczytu", "urządzenie jest tylko do odczytu");
const TNapis rsBrakUprawnien("krobladzapisu.rsbrakuprawnien", "brak uprawnień do zapisu w tym miejscu");
const TNapis rsBladUrzadzenia("krobladzapisu.rsbladurzadzenia",
    "błąd odczytu lub zapisu urządzenia (nośnik mógł zostać odłączony albo jest uszkodzony)");
const TNapis rsZaDuzy("krobladzapisu.rszaduzy", "plik jest za duży dla systemu plików tego urządzenia");
const TNapis rsNieznanyBlad("krobladzapisu.rsnieznanyblad", "system nie podał przyczyny błędu zapisu (kod %d)");

const QString kNieznany = QStringLiteral("Unknown error");
} // namespace

int KodBleduSystemu()
{
    return errno;
}

QString OpisBleduSystemu(int kodSystemu)
{
    switch (kodSystemu) {
    case ENOSPC:
        return rsBrakMiejsca;
    case EDQUOT:
        return rsPrzydzial;
    case EROFS:
        return rsUrzadzenieTylkoDoOdczytu;
    case EACCES:
    case EPERM:
        return rsBrakUprawnien;
    case EIO:
    case ENXIO:
    case ENODEV:
        return rsBladUrzadzenia;
    case EFBIG:
        return rsZaDuzy;
    default:
        // Code 0 and the codes not listed above end here; the text must stay empty, since
        // OpisBleduZapisu tests for that.
        return QString();
    }
}

QString OpisBleduZapisu(const QFileDevice& plik, int kodSystemu)
{
    QString opis = OpisBleduSystemu(kodSystemu);
    if (!opis.isEmpty())
        return opis;
    // No code of its own: a device without free space is the likeliest
    // reason for a write that failed without one.
    if (!plik.fileName().isEmpty()) {
        // The folder is asked rather than the file, which may not exist after a failed write.
        const QStorageInfo miejsce(QFileInfo(plik.fileName()).absolutePath());
        if (miejsce.isValid() && miejsce.bytesAvailable() == 0)
            return rsBrakMiejsca;
    }
    const QString wlasny = plik.errorString().trimmed();
    // Qt's general text tells the user nothing, so it gives way to the sentence with the code.
    if (!wlasny.isEmpty() && wlasny.compare(kNieznany, Qt::CaseInsensitive) != 0)
        return wlasny;
    return Formatuj(rsNieznanyBlad, {kodSystemu});
}
