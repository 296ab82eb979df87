// The whole-file import into the open family: appending in one journal
// batch, emptying with the verified copy and the new file swapped in, the
// cancel and failure paths leaving the family whole, and a child process
// killed at many moments of "empty and import", after which the family is
// always the old one whole or the new one whole.
#include "gedcom/KroGedDoRodziny.h"

#include "app/KroProgram.h"
#include "core/KroDb.h"
#include "core/KroMigrate.h"
#include "core/KroRodzina.h"
#include "core/KroUndo.h"
#include "tests/RodzinaTestowa.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

const char* const kMaly = "0 HEAD\n1 SOUR TEST\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
                          "0 @I1@ INDI\n1 NAME Jan /Kowalski/\n1 SEX M\n1 FAMS @F1@\n"
                          "0 @I2@ INDI\n1 NAME Anna /Nowak/\n1 SEX F\n1 FAMS @F1@\n"
                          "0 @I3@ INDI\n1 NAME Piotr /Kowalski/\n1 SEX M\n1 FAMC @F1@\n"
                          "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n"
                          "0 TRLR\n";

// A file of osob persons (an even number) in osob / 2 couples, the persons
// of the second half the children of the first quarter's couples, each with
// dates, places, an occupation and a note.
QByteArray DuzyGedcom(int osob)
{
    QByteArray g = "0 HEAD\n1 SOUR TEST\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n";
    for (int i = 1; i <= osob; ++i) {
        const QByteArray n = QByteArray::number(i);
        g += "0 @I" + n + "@ INDI\n1 NAME Jan" + n + " /Nowak" + QByteArray::number(i % 97) + "/\n1 SEX "
            + (i % 2 ? "M" : "F") + "\n1 BIRT\n2 DATE 3 MAR " + QByteArray::number(1700 + i % 250) + "\n2 PLAC Wieś "
            + QByteArray::number(i % 300) + "\n1 DEAT\n2 DATE " + QByteArray::number(1760 + i % 250)
            + "\n1 OCCU rolnik\n1 NOTE Notatka osoby " + n + "\n";
    }
    for (int j = 1; 2 * j <= osob; ++j) {
        g += "0 @F" + QByteArray::number(j) + "@ FAM\n1 HUSB @I" + QByteArray::number(2 * j - 1) + "@\n1 WIFE @I"
            + QByteArray::number(2 * j) + "@\n1 MARR\n2 DATE 1790\n";
        if (4 * j <= osob)
            for (int d : {osob / 2 + 2 * j - 1, osob / 2 + 2 * j})
                g += "1 CHIL @I" + QByteArray::number(d) + "@\n";
    }
    return g + "0 TRLR\n";
}

class KroGedDoRodzinyTest : public TRodzinaTestu {
protected:
    // The family of five persons, open for work as the program opens it.
    KroGedDoRodzinyTest()
    {
        for (int i = 1; i <= 5; ++i)
            Wstaw("INSERT INTO person(uuid, sex) VALUES (?, 'F')", {ParamTekst(QStringLiteral("stara-%1").arg(i))});
        db_.Zamknij();
        db_.Wylaczny = true;
        OtworzRodzineDoPracy(db_, Plik(), TPytaniaOtwarcia());
    }
    QString Ged(const QByteArray& tresc, const QString& nazwa = QStringLiteral("maly.ged"))
    {
        const QString sciezka = katalog_.Sciezka(QStringLiteral("pliki/") + nazwa);
        QDir().mkpath(QFileInfo(sciezka).absolutePath());
        QFile f(sciezka);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(tresc);
        return sciezka;
    }
    TPytaniaImportuGed Pytania(TWyborImportu wybor)
    {
        TPytaniaImportuGed p;
        p.KatalogKopii = SciezkaProgramu(QStringLiteral("Backup/"));
        p.Skrypt = SciezkaProgramu(QStringLiteral("db/schema.sql"));
        p.Wybor = [this, wybor](qint64 osob) {
            pytanOsob_ = osob;
            return wybor;
        };
        p.PoEtapie = [this](TEtapImportuGed e) { etapy_ << int(e); };
        return p;
    }
    QStringList Kopie() const
    {
        return QDir(SciezkaProgramu(QStringLiteral("Backup"))).entryList(QDir::Files, QDir::Name);
    }
    qint64 Stare() { return Licz("SELECT COUNT(*) FROM person WHERE uuid LIKE 'stara-%'"); }
    bool ObokCzysto() const
    {
        const QString obok = PlikObokRodziny(Plik());
        return !QFileInfo::exists(obok) && !QFileInfo::exists(obok + "-journal") && !QFileInfo::exists(obok + ".nowa");
    }
    qint64 pytanOsob_ = -1;
    QList<int> etapy_;
};

TEST_F(KroGedDoRodzinyTest, DopisanieWJednejPartiiZSpisemZnacznikow)
{
    const TWynikImportuGed w = ImportujGedDoRodziny(db_, Ged(kMaly), Pytania(wiDopisz));
    EXPECT_TRUE(w.Zaimportowano);
    EXPECT_FALSE(w.Wyczyszczono);
    EXPECT_EQ(pytanOsob_, 5);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM person"), 8);
    EXPECT_EQ(Stare(), 5);
    EXPECT_TRUE(w.Raport.contains("w pliku   w bazie   ocena")) << w.Raport.toStdString();
    EXPECT_TRUE(w.Uwagi.value(0).startsWith("Plik      : maly.ged"));
    EXPECT_EQ(w.Liczniki.OsobWBazie, 3);
    EXPECT_FALSE(w.Spis.isEmpty());
    EXPECT_GT(Licz("SELECT COUNT(*) FROM ged_tag_seen"), 0);
    EXPECT_EQ(Tekst("SELECT label || '|' || status FROM undo_batch ORDER BY id DESC LIMIT 1"),
        "Import z pliku maly.ged|gotowy");
    EXPECT_TRUE(Kopie().isEmpty());
    EXPECT_EQ(etapy_, (QList<int> {egWczytany, egZaimportowany, egPartia, egSpis}));
    // The batch is the one the undo takes back.
    CofnijImport(db_, OstatniImportDoCofniecia(db_));
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM person"), 5);
}

TEST_F(KroGedDoRodzinyTest, WyczyszczenieStawiaNowyPlikPoKopii)
{
    const TWynikImportuGed w = ImportujGedDoRodziny(db_, Ged(kMaly), Pytania(wiWyczysc));
    EXPECT_TRUE(w.Zaimportowano);
    EXPECT_TRUE(w.Wyczyszczono);
    ASSERT_TRUE(db_.Otwarta());
    EXPECT_EQ(db_.NazwaPliku(), Plik());
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM person"), 3);
    EXPECT_EQ(Stare(), 0);
    EXPECT_EQ(Tekst("SELECT group_concat(label || '|' || status) FROM undo_batch"), "Import z pliku maly.ged|gotowy");
    EXPECT_EQ(etapy_,
        (QList<int> {egWczytany, egKopia, egNowyPlik, egZaimportowany, egPartia, egPodmieniony, egOtwarty, egSpis}));
    EXPECT_TRUE(ObokCzysto());
    // The verified copy holds the old family.
    const QStringList kopie = Kopie();
    ASSERT_EQ(kopie.size(), 1);
    EXPECT_TRUE(kopie[0].contains(kPrzyrostekKopiiImportu)) << kopie[0].toStdString();
    EXPECT_EQ(w.Kopia, SciezkaProgramu("Backup/" + kopie[0]));
    TKroDb kopia;
    kopia.Otworz(w.Kopia);
    EXPECT_EQ(kopia.Liczba("SELECT COUNT(*) FROM person WHERE uuid LIKE 'stara-%'"), 5);
    // The undo of the import leaves the new family empty.
    CofnijImport(db_, OstatniImportDoCofniecia(db_));
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM person"), 0);
}

TEST_F(KroGedDoRodzinyTest, AnulowanieINieczytelnyPlikNicNieZmieniaja)
{
    const qint64 partie = Licz("SELECT COUNT(*) FROM undo_batch");
    struct TPrzypadek {
        const char* nazwa;
        QByteArray tresc;
        TWyborImportu wybor;
        bool przedZmiana;
    };
    const TPrzypadek przypadki[] = {
        {"cancel", kMaly, wiAnuluj, true},
        {"biography kept", kMaly, wiWyczysc, false},
    };
    for (const TPrzypadek& p : przypadki) {
        TPytaniaImportuGed pytania = Pytania(p.wybor);
        pytania.PrzedZmiana = [&] { return p.przedZmiana; };
        const TWynikImportuGed w = ImportujGedDoRodziny(db_, Ged(p.tresc), pytania);
        EXPECT_FALSE(w.Zaimportowano) << p.nazwa;
        EXPECT_EQ(Licz("SELECT COUNT(*) FROM person"), 5) << p.nazwa;
    }
    // A file that is no GEDCOM is refused before anything is asked.
    pytanOsob_ = -1;
    try {
        ImportujGedDoRodziny(db_, Ged("to nie jest GEDCOM\n1 NAME x\n", "zly.ged"), Pytania(wiWyczysc));
        ADD_FAILURE() << "no error";
    } catch (const EKroGedDoRodziny& e) {
        EXPECT_EQ(e.Faza(), fiWczytanie);
        EXPECT_TRUE(e.RodzinaNietknieta());
    }
    EXPECT_EQ(pytanOsob_, -1);
    EXPECT_EQ(Stare(), 5);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM undo_batch"), partie);
    EXPECT_TRUE(Kopie().isEmpty());
}

// An error in the middle of the import (here raised from its stage
// callback, inside its transaction) leaves the family as it was, appending
// or emptying, with no batch and nothing beside the family.
TEST_F(KroGedDoRodzinyTest, BladWTrakcieImportuZostawiaRodzine)
{
    const qint64 partie = Licz("SELECT COUNT(*) FROM undo_batch");
    for (TWyborImportu wybor : {wiDopisz, wiWyczysc}) {
        TPytaniaImportuGed pytania = Pytania(wybor);
        pytania.PoEtapieImportera = [](const QString& etap) {
            if (etap == u"osoby")
                throw EKro(QStringLiteral("przerwane"));
        };
        try {
            ImportujGedDoRodziny(db_, Ged(kMaly), pytania);
            ADD_FAILURE() << "no error";
        } catch (const EKroGedDoRodziny& e) {
            EXPECT_EQ(e.Faza(), fiImport) << int(wybor);
            EXPECT_EQ(e.Komunikat(), "przerwane");
        }
        ASSERT_TRUE(db_.Otwarta()) << int(wybor);
        EXPECT_EQ(db_.NazwaPliku(), Plik());
        EXPECT_EQ(Licz("SELECT COUNT(*) FROM person"), 5) << int(wybor);
        EXPECT_EQ(Stare(), 5);
        EXPECT_EQ(Licz("SELECT COUNT(*) FROM undo_batch"), partie) << int(wybor);
        EXPECT_TRUE(ObokCzysto()) << int(wybor);
    }
}

// The new family in place but not opened again (the caller's opening
// failed): the error says so, and the file holds the new family whole.
TEST_F(KroGedDoRodzinyTest, NowaRodzinaNaMiejscuMimoNieudanegoOtwarcia)
{
    TPytaniaImportuGed pytania = Pytania(wiWyczysc);
    QStringList otwarte;
    pytania.OtworzRodzine = [&](const QString& sciezka) {
        otwarte << sciezka;
        throw EKro(QStringLiteral("zajęta"));
    };
    try {
        ImportujGedDoRodziny(db_, Ged(kMaly), pytania);
        ADD_FAILURE() << "no error";
    } catch (const EKroGedDoRodziny& e) {
        EXPECT_EQ(e.Faza(), fiOtwarcie);
        EXPECT_FALSE(e.RodzinaNietknieta());
        EXPECT_EQ(e.Komunikat(), "zajęta");
    }
    EXPECT_EQ(otwarte, QStringList {Plik()});
    EXPECT_FALSE(db_.Otwarta());
    EXPECT_TRUE(ObokCzysto());
    OtworzRodzineDoPracy(db_, Plik(), TPytaniaOtwarcia());
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM person"), 3);
    EXPECT_EQ(Stare(), 0);
}

// A half-made file that an interrupted run left beside the family goes at
// the next opening.
TEST_F(KroGedDoRodzinyTest, OtwarcieUsuwaPozostalosciPrzerwanegoImportu)
{
    const QString obok = PlikObokRodziny(Plik());
    for (const QString& plik : {obok, obok + "-journal"}) {
        QFile f(plik);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("resztki");
    }
    OtworzRodzineDoPracy(db_, Plik(), TPytaniaOtwarcia());
    EXPECT_TRUE(ObokCzysto());
    EXPECT_EQ(Stare(), 5);
}

#ifdef KRO_PROGRAM_IMPORTU

// "Empty the family and import" in a child process, killed (SIGKILL) at
// many moments: after each step it tells, after each stage of the
// importer, and at times spread over a whole run. Each time the family
// opens, passes its check and is either the old family whole or the new
// one whole.
TEST_F(KroGedDoRodzinyTest, ZabityImportZostawiaStaraAlboNowaRodzine)
{
    constexpr int kOsob = 4000;
    const QString ged = Ged(DuzyGedcom(kOsob), QStringLiteral("duzy.ged"));
    const qint64 stareOsoby = Licz("SELECT COUNT(*) FROM person");
    db_.Zamknij();
    const QString wzor = katalog_.Sciezka(QStringLiteral("stara.db"));
    ASSERT_TRUE(QFile::copy(Plik(), wzor));

    const auto przywroc = [&] {
        // What a killed run left beside the family stays: the next run copes.
        UsunPlikRodziny(Plik());
        ASSERT_TRUE(QFile::copy(wzor, Plik()));
        QFile(Plik()).setPermissions(QFile(Plik()).permissions() | QFileDevice::WriteOwner);
    };
    const auto uruchom = [&](QProcess& p) {
        p.setProcessChannelMode(QProcess::SeparateChannels);
        p.start(QStringLiteral(KRO_PROGRAM_IMPORTU), {SciezkaProgramu(QString()), Plik(), ged});
        ASSERT_TRUE(p.waitForStarted(10000));
    };
    // The family after a run: "stara", "nowa" or what is wrong with it.
    const auto ocen = [&]() -> QString {
        TKroDb k;
        k.Wylaczny = true;
        try {
            OtworzRodzineDoPracy(k, Plik(), TPytaniaOtwarcia());
        } catch (const EKro& e) {
            return QStringLiteral("nie otwiera się: ") + e.Komunikat();
        }
        const qint64 osoby = k.Liczba(QStringLiteral("SELECT COUNT(*) FROM person"));
        const qint64 stare = k.Liczba(QStringLiteral("SELECT COUNT(*) FROM person WHERE uuid LIKE 'stara-%'"));
        const QString partie = k.Tekst(
            QStringLiteral("SELECT COALESCE(group_concat(status), '') FROM undo_batch WHERE kind = 'gedcom'"));
        const QString spojnosc = KontrolaSpojnosci(k, true);
        if (!spojnosc.isEmpty())
            return QStringLiteral("niespójna: ") + spojnosc;
        if (osoby == stareOsoby && stare == stareOsoby && partie.isEmpty())
            return QStringLiteral("stara");
        if (osoby == kOsob && stare == 0 && partie == u"gotowy"
            && k.Liczba(QStringLiteral("SELECT COUNT(*) FROM union_rec")) == kOsob / 2)
            return QStringLiteral("nowa");
        return QStringLiteral("osób %1, starych %2, partie '%3'").arg(osoby).arg(stare).arg(partie);
    };

    // One whole run: how long it takes, and which lines it tells.
    przywroc();
    QStringList linie;
    QElapsedTimer zegar;
    zegar.start();
    {
        QProcess p;
        uruchom(p);
        ASSERT_TRUE(p.waitForFinished(120000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        linie = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    }
    const qint64 calyMs = zegar.elapsed();
    ASSERT_EQ(linie.last(), QStringLiteral("gotowe %1").arg(kOsob));
    ASSERT_EQ(ocen(), QStringLiteral("nowa"));

    int starych = 0, nowych = 0;
    const auto zabijIOcen = [&](QProcess& p, const QString& kiedy) {
        p.kill();
        p.waitForFinished(30000);
        const QString wynik = ocen();
        EXPECT_TRUE(wynik == u"stara" || wynik == u"nowa") << kiedy.toStdString() << ": " << wynik.toStdString();
        starych += wynik == u"stara";
        nowych += wynik == u"nowa";
    };
    // Right after each line the child tells, or a millisecond or two later.
    for (int i = 0; i < linie.size() - 1; ++i) {
        const int opoznienie = i % 3;
        przywroc();
        QProcess p;
        uruchom(p);
        QString wyjscie;
        while (!wyjscie.split(u'\n').contains(linie[i]) && p.state() == QProcess::Running) {
            p.waitForReadyRead(50);
            wyjscie += QString::fromUtf8(p.readAllStandardOutput());
        }
        if (opoznienie > 0)
            QThread::msleep(opoznienie);
        zabijIOcen(p, QStringLiteral("po \"%1\" + %2 ms").arg(linie[i]).arg(opoznienie));
    }
    // At moments spread over a whole run, each a little off the grid.
    constexpr int kChwil = 12;
    for (int i = 1; i <= kChwil; ++i) {
        przywroc();
        const int ms = int(calyMs * i / kChwil) + QRandomGenerator::global()->bounded(20);
        QProcess p;
        uruchom(p);
        p.waitForFinished(ms);
        zabijIOcen(p, QStringLiteral("po %1 ms z %2").arg(ms).arg(calyMs));
    }
    std::printf("a whole run %lld ms; after the kills: old family %d times, new family %d times\n",
        static_cast<long long>(calyMs), starych, nowych);
    EXPECT_GT(starych, 0);
    EXPECT_GT(nowych, 0);
}

#endif

} // namespace
