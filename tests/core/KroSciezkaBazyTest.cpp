// Paths that cannot be a family file the program may open and write: a
// folder, an empty file (for the family's exclusive wrapper), a read-only
// file and a file in a folder where nothing can be written. Each is refused with a message that says what is
// wrong, and nothing on the disk changes (no header written into the empty
// file, no journal beside it).
#include "core/KroDb.h"

#include "tests/TestUtil.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

struct TStanPliku {
    bool Jest = false;
    qint64 Bajty = -1;
    QDateTime Zmiana;
    QStringList Folder;
    bool operator==(const TStanPliku&) const = default;
};

TStanPliku Stan(const QString& sciezka)
{
    const QFileInfo i(sciezka);
    return {i.exists(), i.isFile() ? i.size() : -1, i.lastModified(),
        QDir(i.absolutePath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)};
}

} // namespace

TEST(KroSciezkaBazy, NiePlikRodzinyOdmowionyBezZmian)
{
    struct TPrzypadek {
        const char* Nazwa;
        const char* Plik; // below the test folder
        std::function<void(const QString& folder, const QString& plik)> Przygotuj;
        const char* Slowa; // what the message says
    };
    const auto zapisz = [](const QString& plik, const QByteArray& tresc) {
        QFile f(plik);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(tresc);
    };
    const TPrzypadek przypadki[] = {
        {"folder", "Moja.db", [](const QString&, const QString& p) { ASSERT_TRUE(QDir().mkpath(p)); },
            "to folder, a nie plik rodziny"},
        {"pusty plik", "Moja.db", [&](const QString&, const QString& p) { zapisz(p, QByteArray()); },
            "jest pusty (0 bajtów)"},
        {"plik tylko do odczytu", "Moja.db",
            [&](const QString&, const QString& p) {
                zapisz(p, QByteArray(4096, 'x'));
                ASSERT_TRUE(QFile::setPermissions(p, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
            },
            "jest tylko do odczytu"},
        {"folder tylko do odczytu", "ro/Moja.db",
            [&](const QString& folder, const QString& p) {
                ASSERT_TRUE(QDir().mkpath(folder + "/ro"));
                zapisz(p, QByteArray(4096, 'x'));
                ASSERT_TRUE(QFile::setPermissions(folder + "/ro",
                    QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser | QFileDevice::ExeUser));
            },
            "nie można zapisywać"},
    };
    for (const TPrzypadek& p : przypadki) {
        SCOPED_TRACE(p.Nazwa);
        QTemporaryDir folder;
        const QString plik = folder.filePath(QString::fromLatin1(p.Plik));
        p.Przygotuj(folder.path(), plik);
        const TStanPliku przed = Stan(plik);
        TKroDb db;
        db.Wylaczny = true; // as the family's own wrapper
        try {
            db.Otworz(plik);
            ADD_FAILURE() << "opened";
        } catch (const EKroDb& e) {
            const QString tekst = e.Komunikat();
            EXPECT_TRUE(tekst.contains(QString::fromUtf8(p.Slowa))) << tekst.toStdString();
            EXPECT_TRUE(tekst.contains(QDir::toNativeSeparators(QFileInfo(plik).absolutePath())))
                << tekst.toStdString();
            EXPECT_FALSE(tekst.contains("kod")) << "no SQLite code: " << tekst.toStdString();
        }
        EXPECT_FALSE(db.Otwarta());
        EXPECT_EQ(Stan(plik).Bajty, przed.Bajty);
        EXPECT_EQ(Stan(plik).Zmiana, przed.Zmiana);
        EXPECT_EQ(Stan(plik).Folder, przed.Folder) << "no journal or other file beside it";
        QFile::setPermissions(
            folder.path() + "/ro", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile::setPermissions(plik, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

TEST(KroSciezkaBazy, BrakujacyPlikPowstaje)
{
    QTemporaryDir folder;
    TKroDb db;
    db.Otworz(folder.filePath("Nowa.db"));
    EXPECT_TRUE(db.Otwarta());
    db.Zamknij();
    EXPECT_TRUE(QFileInfo::exists(folder.filePath("Nowa.db")));
}
