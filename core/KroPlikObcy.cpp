#include "core/KroPlikObcy.h"

#include "app/KroNapisy.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QPair>
#include <QVector>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const TNapis rsPlikOtwartejRodziny("kroplikobcy.rsplikotwartejrodziny",
    "Plik %s jest plikiem otwartej rodziny. Program nie czyta go jako pliku z zewnątrz - wybierz inny plik albo "
    "najpierw zamknij rodzinę.");
const TNapis rsNieOtwartoPliku("kroplikobcy.rsnieotwartopliku", "Nie udało się otworzyć pliku %s: %s");

using TIdPliku = QPair<quint64, quint64>; // device, inode

struct TRejestr {
    QMutex blokada;
    QHash<const void*, TIdPliku> rodziny;
    // Descriptors of family files that a refused open had already made:
    // closed only once no wrapper holds the file.
    QVector<QPair<TIdPliku, int>> zatrzymane;

    bool Otwarta(const TIdPliku& id) const
    {
        for (auto it = rodziny.cbegin(); it != rodziny.cend(); ++it)
            if (it.value() == id)
                return true;
        return false;
    }
    void ZamknijZbedne()
    {
        for (qsizetype i = zatrzymane.size() - 1; i >= 0; --i)
            if (!Otwarta(zatrzymane.at(i).first)) {
                ::close(zatrzymane.at(i).second);
                zatrzymane.removeAt(i);
            }
    }
};

TRejestr& Rejestr()
{
    // Never destroyed: a family closed while the program ends (a wrapper
    // with static lifetime, made before the register was first used, is
    // destroyed after it) still unregisters from a live register.
    static TRejestr* const r = new TRejestr;
    return *r;
}

TIdPliku Id(const struct stat& st)
{
    return {quint64(st.st_dev), quint64(st.st_ino)};
}

QString BladSystemu(int kod)
{
    return QString::fromLocal8Bit(std::strerror(kod));
}

} // namespace

void OtworzPlikObcy(QFile& f, const QString& sciezka)
{
    if (f.isOpen())
        f.close();
    const QByteArray nazwa = QFile::encodeName(sciezka);
    TRejestr& r = Rejestr();
    struct stat st { };
    if (::stat(nazwa.constData(), &st) == 0) {
        QMutexLocker lock(&r.blokada);
        if (r.Otwarta(Id(st)))
            throw EKroPlikObcy(Formatuj(rsPlikOtwartejRodziny, {sciezka}));
    }
    const int fd = ::open(nazwa.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw EKroPlikObcy(Formatuj(rsNieOtwartoPliku, {sciezka, BladSystemu(errno)}));
    // The path may have been changed over to the family's file between the
    // two looks: then the descriptor stays open until the family closes.
    if (::fstat(fd, &st) == 0) {
        QMutexLocker lock(&r.blokada);
        if (r.Otwarta(Id(st))) {
            r.zatrzymane.append({Id(st), fd});
            throw EKroPlikObcy(Formatuj(rsPlikOtwartejRodziny, {sciezka}));
        }
    }
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        const QString blad = f.errorString();
        ::close(fd);
        throw EKroPlikObcy(Formatuj(rsNieOtwartoPliku, {sciezka, blad}));
    }
}

void ZarejestrujPlikRodziny(const void* wlasciciel, const QString& sciezka)
{
    struct stat st { };
    if (::stat(QFile::encodeName(sciezka).constData(), &st) != 0)
        return;
    TRejestr& r = Rejestr();
    QMutexLocker lock(&r.blokada);
    r.rodziny.insert(wlasciciel, Id(st));
}

void WyrejestrujPlikRodziny(const void* wlasciciel)
{
    TRejestr& r = Rejestr();
    QMutexLocker lock(&r.blokada);
    r.rodziny.remove(wlasciciel);
    r.ZamknijZbedne();
}
