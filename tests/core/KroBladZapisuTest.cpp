// The reason of a failed write in the program's words, from the system's
// error code; a real write into a full device (/dev/full) included.
#include "core/KroBladZapisu.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <cerrno>

TEST(KroBladZapisu, KodySystemuWSlowachProgramu)
{
    struct TPrzypadek {
        int Kod;
        const char* Slowa;
    };
    const TPrzypadek przypadki[] = {
        {ENOSPC, "brak miejsca na urządzeniu"},
        {EDQUOT, "przydział miejsca"},
        {EROFS, "tylko do odczytu"},
        {EACCES, "brak uprawnień"},
        {EIO, "błąd odczytu lub zapisu urządzenia"},
        {EFBIG, "za duży"},
    };
    QTemporaryFile plik;
    ASSERT_TRUE(plik.open());
    for (const TPrzypadek& p : przypadki) {
        EXPECT_TRUE(OpisBleduSystemu(p.Kod).contains(QString::fromUtf8(p.Slowa))) << p.Kod;
        EXPECT_EQ(OpisBleduZapisu(plik, p.Kod), OpisBleduSystemu(p.Kod)) << p.Kod;
    }
    // No code the program words and no text of the device's own: a general
    // sentence with the code instead of "Unknown error".
    EXPECT_TRUE(OpisBleduSystemu(EINVAL).isEmpty());
    const QString ogolny = OpisBleduZapisu(plik, EINVAL);
    EXPECT_FALSE(ogolny.contains("Unknown error")) << ogolny.toStdString();
    EXPECT_TRUE(ogolny.contains(QString::number(EINVAL))) << ogolny.toStdString();
}

TEST(KroBladZapisu, PelneUrzadzenie)
{
    if (!QFileInfo::exists("/dev/full"))
        GTEST_SKIP() << "this system has no /dev/full";
    QFile f("/dev/full");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    errno = 0;
    const QByteArray dane(64 * 1024, 'x');
    EXPECT_NE(f.write(dane), dane.size());
    const int kod = KodBleduSystemu();
    EXPECT_EQ(kod, ENOSPC);
    EXPECT_TRUE(OpisBleduZapisu(f, kod).contains("brak miejsca na urządzeniu"));
}
