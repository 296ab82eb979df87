// The media store's trash with the journal: a file deleted with its row
// waits in the trash of the batch that deleted it, comes back when that
// batch is undone (beside a newcomer that took its name, the row following
// it), and goes for good when the batch is purged; a deletion rolled back
// gets its file back at the next purge. The trash belongs to the family's
// identity, not its file name: another family of the same name never
// empties it, a renamed family still finds it, and an undo whose file is
// gone is refused.
#include "app/KroProgram.h"
#include "core/KroDziennik.h"
#include "core/KroIdRodziny.h"
#include "core/KroMigrate.h"
#include "core/KroUndo.h"
#include "sources/KroMedia.h"
#include "tests/RodzinaTestowa.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class KroKoszMediow : public TRodzinaTestu {
protected:
    void SetUp() override
    {
        UstawOknaRdzenia({});
        ZalozDziennik(db_);
    }
    void TearDown() override { ZdejmijDziennik(db_); }

    QString Magazyn() const { return KatalogProgramu(); }
    // The trash of the family below the store ("media/kosz/<identity>").
    QString Kosz() { return QStringLiteral("media/kosz/") + IdRodziny(db_); }
    qint64 Dodaj(const QString& nazwa, const QByteArray& tresc)
    {
        const QString plik = obcy_.path() + '/' + nazwa;
        QFile f(plik);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(tresc);
        f.close();
        bool juz = false;
        return DodajPlik(db_, Magazyn(), plik, "skany", juz);
    }
    // Deletes the row with its file in one batch; that batch's id.
    qint64 Usun(qint64 id)
    {
        WBloku(db_, [&] { UsunMedium(db_, Magazyn(), id, true); });
        return Licz("SELECT COALESCE(MAX(id), 0) FROM undo_batch");
    }
    QByteArray Tresc(const QString& wzgledna) const
    {
        QFile f(Magazyn() + wzgledna);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<brak>");
    }
    QStringList Pliki() const
    {
        QStringList l;
        ZbierzPliki(Magazyn() + "media", true, l);
        l.sort();
        for (QString& s : l)
            s = s.mid(Magazyn().size());
        return l;
    }

    QTemporaryDir obcy_;
};

TEST_F(KroKoszMediow, CofniecieUsunieciaPrzywracaPlik)
{
    Dodaj("inny.jpg", "inny");
    const qint64 akt = Dodaj("akt.jpg", "akt");
    const qint64 wpis = Usun(akt);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM media WHERE id = ?", {ParamLiczba(akt)}), 0);
    EXPECT_EQ(Pliki(), QStringList({QString("%1/%2/skany/akt.jpg").arg(Kosz()).arg(wpis), "media/skany/inny.jpg"}));

    CofnijWpis(db_, wpis);
    EXPECT_EQ(Tekst("SELECT rel_path FROM media WHERE id = ?", {ParamLiczba(akt)}), "media\\skany\\akt.jpg");
    EXPECT_EQ(Tresc("media/skany/akt.jpg"), "akt");
    EXPECT_EQ(Pliki(), QStringList({"media/skany/akt.jpg", "media/skany/inny.jpg"}));
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM undo_batch WHERE id > ?", {ParamLiczba(wpis)}), 0)
        << "putting the file back is part of the undo";
}

TEST_F(KroKoszMediow, NazweZajalInnyPlikWierszIdzieZaPlikiem)
{
    const qint64 akt = Dodaj("akt.jpg", "stary akt");
    Dodaj("inny.jpg", "inny");
    const qint64 wpis = Usun(akt);
    const qint64 nowy = Dodaj("akt.jpg", "nowy akt");
    EXPECT_EQ(Tekst("SELECT rel_path FROM media WHERE id = ?", {ParamLiczba(nowy)}), "media\\skany\\akt.jpg");

    CofnijWpis(db_, wpis);
    EXPECT_EQ(Tekst("SELECT rel_path FROM media WHERE id = ?", {ParamLiczba(akt)}), "media\\skany\\akt-2.jpg");
    EXPECT_EQ(Tresc("media/skany/akt-2.jpg"), "stary akt");
    EXPECT_EQ(Tresc("media/skany/akt.jpg"), "nowy akt");
}

TEST_F(KroKoszMediow, CzyszczenieDziennikaOprozniaKosz)
{
    Dodaj("inny.jpg", "inny");
    const qint64 akt = Dodaj("akt.jpg", "akt");
    const qint64 wpis = Usun(akt);
    ASSERT_EQ(Tresc(QString("%1/%2/skany/akt.jpg").arg(Kosz()).arg(wpis)), "akt");
    const QString kosz = Kosz();
    // The trash of another family in the same program folder is not ours.
    QDir().mkpath(Magazyn() + "media/kosz/Inna/1");
    QFile(Magazyn() + "media/kosz/Inna/1/x.jpg").open(QIODevice::WriteOnly);

    EXPECT_GT(WyczyscDziennik(db_, 0), 0);
    EXPECT_EQ(Pliki(), QStringList({"media/kosz/Inna/1/x.jpg", "media/skany/inny.jpg"}));
    EXPECT_FALSE(QFileInfo::exists(Magazyn() + kosz));
}

TEST_F(KroKoszMediow, WycofaneUsuniecieOdzyskujePlik)
{
    const qint64 akt = Dodaj("akt.jpg", "akt");
    Dodaj("inny.jpg", "inny");
    db_.ZacznijBlok();
    UsunMedium(db_, Magazyn(), akt, true);
    db_.WycofajBlok();
    EXPECT_EQ(Tekst("SELECT rel_path FROM media WHERE id = ?", {ParamLiczba(akt)}), "media\\skany\\akt.jpg");
    EXPECT_EQ(Tresc("media/skany/akt.jpg"), "<brak>") << "the move is not part of the transaction";

    // The next purge, even one that removes nothing, settles the trash.
    EXPECT_EQ(WyczyscDziennik(db_, 100000), 0);
    EXPECT_EQ(Tresc("media/skany/akt.jpg"), "akt");
    EXPECT_EQ(Pliki(), QStringList({"media/skany/akt.jpg", "media/skany/inny.jpg"}));

    // An import given up deletes its batch: its trash is settled the same way.
    const qint64 import = ZacznijImport(db_, riGedcom, "test", QString());
    UsunMedium(db_, Magazyn(), akt, true);
    PorzucImport(db_, import);
    EXPECT_EQ(Pliki(), QStringList({"media/skany/inny.jpg"})) << "the row stays deleted, so its file goes";
}

TEST_F(KroKoszMediow, RodzinaOTejSamejNazwieNieOprozniaNaszegoKosza)
{
    Dodaj("inny.jpg", "inny");
    const qint64 akt = Dodaj("akt.jpg", "akt");
    const qint64 wpis = Usun(akt);
    // Another "Test.db" in another folder (a USB stick) with the same program.
    QTemporaryDir pendrive;
    const QString plik = pendrive.filePath("Test.db");
    UtworzRodzine(plik, SciezkaProgramu("db/schema.sql"));
    TKroDb inna;
    inna.Otworz(plik);
    EXPECT_NE(IdRodziny(inna), IdRodziny(db_));
    ZalozDziennik(inna);
    WyczyscDziennik(inna, 0);
    inna.Zamknij();
    EXPECT_EQ(Tresc(QString("%1/%2/skany/akt.jpg").arg(Kosz()).arg(wpis)), "akt") << "the other family's purge";

    CofnijWpis(db_, wpis);
    EXPECT_EQ(Tresc("media/skany/akt.jpg"), "akt");
}

TEST_F(KroKoszMediow, KopiaRodzinyNieOprozniaKoszaOryginalu)
{
    UstalIdRodzinyPrzyOtwarciu(db_); // opened as the program opens it
    Dodaj("inny.jpg", "inny");
    const qint64 wczesniej = Usun(Dodaj("stary.jpg", "stary"));
    // A copy of the family to a USB stick, opened there: its journal holds
    // the batches up to the copy, none of those made later here.
    QTemporaryDir pendrive;
    const QString plik = pendrive.filePath("Test.db");
    ASSERT_TRUE(QFile::copy(Plik(), plik));
    const qint64 akt = Dodaj("akt.jpg", "akt");
    const qint64 wpis = Usun(akt);
    TKroDb kopia;
    kopia.Otworz(plik);
    EXPECT_NE(UstalIdRodzinyPrzyOtwarciu(kopia), IdRodziny(db_));
    ZalozDziennik(kopia);
    WyczyscDziennik(kopia, 0);
    kopia.Zamknij();
    EXPECT_EQ(Tresc(QString("%1/%2/skany/akt.jpg").arg(Kosz()).arg(wpis)), "akt") << "the copy's purge";
    EXPECT_EQ(Tresc(QString("%1/%2/skany/stary.jpg").arg(Kosz()).arg(wczesniej)), "stary");

    CofnijWpis(db_, wpis);
    EXPECT_EQ(Tresc("media/skany/akt.jpg"), "akt");
}

TEST_F(KroKoszMediow, PoZmianieNazwyRodzinaZnajdujeSwojKosz)
{
    UstalIdRodzinyPrzyOtwarciu(db_); // opened as the program opens it
    Dodaj("inny.jpg", "inny");
    const qint64 akt = Dodaj("akt.jpg", "akt");
    const qint64 wpis = Usun(akt);
    const QString kosz = Kosz();
    ZdejmijDziennik(db_);
    db_.Zamknij();
    const QString nowa = QFileInfo(Plik()).absolutePath() + "/Nowa nazwa.db";
    ASSERT_TRUE(QFile::rename(Plik(), nowa));
    db_.Otworz(nowa);
    UstalIdRodzinyPrzyOtwarciu(db_);
    ZalozDziennik(db_);
    EXPECT_EQ(Kosz(), kosz);

    CofnijWpis(db_, wpis);
    EXPECT_EQ(Tresc("media/skany/akt.jpg"), "akt");
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM media WHERE id = ?", {ParamLiczba(akt)}), 1);
}

TEST_F(KroKoszMediow, CofniecieBezPlikuOdmawiaIMowiDlaczego)
{
    Dodaj("inny.jpg", "inny");
    const qint64 akt = Dodaj("akt.jpg", "akt");
    const qint64 wpis = Usun(akt);
    // The trashed file is gone (removed by hand, or by an older program).
    ASSERT_TRUE(QFile::remove(Magazyn() + QString("%1/%2/skany/akt.jpg").arg(Kosz()).arg(wpis)));

    QString powod;
    EXPECT_FALSE(MoznaCofnac(db_, wpis, powod));
    EXPECT_TRUE(powod.contains("nie można cofnąć")) << powod.toStdString();
    EXPECT_TRUE(powod.contains("media\\skany\\akt.jpg")) << powod.toStdString();
    EXPECT_THROW(CofnijWpis(db_, wpis), EKroDziennik);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM media WHERE id = ?", {ParamLiczba(akt)}), 0) << "the row stays deleted";

    // A file put back in its place by hand lets the undo go on.
    QFile f(Magazyn() + "media/skany/akt.jpg");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("akt");
    f.close();
    EXPECT_TRUE(MoznaCofnac(db_, wpis, powod)) << powod.toStdString();
    CofnijWpis(db_, wpis);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM media WHERE id = ?", {ParamLiczba(akt)}), 1);
}

} // namespace
