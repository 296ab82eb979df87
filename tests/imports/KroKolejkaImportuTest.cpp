// The import queue and the remembered decisions: a person set aside twice,
// done and set aside again; the file digest of a row, also one written while
// the file was missing; decisions by file, cross-reference and uid, their
// refusals, moving a file, the marks of a loaded file, and a family without
// the tables.
#include "imports/KroKolejkaImportu.h"

#include "core/KroDb.h"
#include "core/KroStore.h"
#include "tests/RodzinaTestowa.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {
// Each test works on two databases: the family in db_, which keeps the queue and the decisions,
// and the separate scratch family brudnopis_, which plays the persons of a loaded file. Queue rows
// and decisions are addressed by file path and cross-reference, so plik_ is the key shared by most
// calls. The scratch family knows its file only between PowiazBrudnopis and OdwiazBrudnopis. Marks
// and per-person decisions need both databases, because they look up scratch persons in the
// family's records.
class KroKolejkaImportuTest : public TRodzinaTestu {
protected:
    KroKolejkaImportuTest()
    {
        plik_ = katalog_.Sciezka(QStringLiteral("drzewo.ged"));
        // The file has to exist with real contents, because a queue row takes its digest from it.
        Zapisz(plik_, "0 HEAD\n0 TRLR\n");
    }
    // The binding is made with the address of the scratch database. A destructor body runs before
    // the members are destroyed, so the address is still valid here.
    ~KroKolejkaImportuTest() override { OdwiazBrudnopis(&brudnopis_.db_); }

    // WriteOnly truncates, so a second call replaces the contents and with them the digest. The
    // file is closed when f leaves scope, before the caller reads it. A failed ASSERT_TRUE returns
    // only from this helper, and the calling test goes on.
    static void Zapisz(const QString& plik, const QByteArray& tresc)
    {
        QFile f(plik);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(tresc);
    }
    // A scratch person with a cross-reference and a uid.
    qint64 OsobaPliku(const QString& xref, const QString& uid, const QString& imie = QStringLiteral("Jan"))
    {
        const qint64 id = brudnopis_.Osoba(imie, QStringLiteral("Nowak"));
        // The scratch person is created without file data, so both columns are set afterwards. The
        // src_id is what the queue and the decisions match as the cross-reference, and the uuid is
        // what they match as the uid.
        brudnopis_.Wstaw(QStringLiteral("UPDATE person SET src_id = ?, uuid = ? WHERE id = ?"),
            {ParamTekst(xref), ParamTekstLubNull(uid), ParamLiczba(id)});
        return id;
    }

    QString plik_;
    TRodzinaTestowa brudnopis_;
};
} // namespace

TEST_F(KroKolejkaImportuTest, HelpersAndCodes)
{
    // Spaces are trimmed and the at signs are added only where missing, so "@I2@" is not wrapped
    // twice. A blank value stays empty and does not become "@@", which lets callers refuse it.
    struct {
        const char* Xref;
        const char* Pokazany;
    } const xrefy[] = {{" I1 ", "@I1@"}, {"@I2@", "@I2@"}, {"  ", ""}};
    for (const auto& c : xrefy)
        EXPECT_EQ(NormalizujXref(QString::fromUtf8(c.Xref)), QString::fromUtf8(c.Pokazany)) << c.Xref;
    // A uid is unusable when it is blank or starts with "ged-indi" in any letter case, also after
    // leading spaces. Such a uid must not join persons of different files.
    struct {
        const char* Uid;
        bool Uzyteczny;
    } const uidy[] = {{"abc-1", true}, {"  ", false}, {"GED-INDI-I1", false}, {" ged-indi-x", false}};
    for (const auto& c : uidy)
        EXPECT_EQ(UidUzyteczny(QString::fromUtf8(c.Uid)), c.Uzyteczny) << c.Uid;
    EXPECT_EQ(DecyzjaImportuZKodu(QStringLiteral("same")), kdTaSama);
    // Codes are matched with their letter case, and an unknown code reads as no decision.
    EXPECT_EQ(DecyzjaImportuZKodu(QStringLiteral("SAME")), kdBrak);
    EXPECT_EQ(KodDecyzjiImportu(kdNieImportowac), QStringLiteral("skip"));
    EXPECT_EQ(EtykietaDecyzjiImportu(kdTaSama), QStringLiteral("to ta sama osoba"));
    EXPECT_EQ(EtykietaStanuPliku(spZmieniony), QStringLiteral("plik zmieniony"));
    // A blank path must stay empty. Made absolute, it would turn into the current directory and
    // pass for a real file.
    EXPECT_EQ(NormalizujSciezkePliku(QStringLiteral("  ")), QString());
    EXPECT_TRUE(QFileInfo(NormalizujSciezkePliku(QStringLiteral("a.ged"))).isAbsolute());
}

TEST_F(KroKolejkaImportuTest, SetAsideTwiceDoneAndAgain)
{
    const qint64 osoba = Osoba(QStringLiteral("Jan"), QStringLiteral("Nowak"));
    const qint64 a = DodajDoKolejki(db_, plik_, QStringLiteral(" @I1@ "), QString(), QStringLiteral("Jan"), 0,
        QStringLiteral("sprawdzić datę"));
    // The same path in other letter case addresses the same row.
    const qint64 b = DodajDoKolejki(db_, plik_.toUpper(), QStringLiteral("@I1@"), QStringLiteral(" Uid-9 "),
        QStringLiteral("Jan Nowak"), osoba, QStringLiteral("  "));
    // The second call overwrites the waiting row instead of adding one, so the checks below expect
    // the later label, uid and person. The blank note replaces the earlier one as well.
    EXPECT_EQ(a, b);
    EXPECT_EQ(IleCzekaWKolejce(db_), 1);
    const TPozycjaKolejki p = CzekajacaPozycja(db_, plik_, QStringLiteral("@I1@"));
    EXPECT_EQ(p.Id, a);
    EXPECT_EQ(p.Etykieta, QStringLiteral("Jan Nowak"));
    // Only the spaces around the uid are removed; its letter case is stored as given.
    EXPECT_EQ(p.Uid, QStringLiteral("Uid-9"));
    EXPECT_EQ(p.OsobaId, osoba);
    EXPECT_EQ(p.Notatka, QString());
    // A SHA-256 digest is 256 bits, so written in hexadecimal it takes 64 characters.
    EXPECT_EQ(p.Suma.size(), 64);
    EXPECT_EQ(p.Status, QStringLiteral("czeka"));
    EXPECT_TRUE(CzekaWKolejce(db_, plik_.toLower(), QStringLiteral("@I1@")));

    EXPECT_EQ(ZalatwWKolejce(db_, plik_, QStringLiteral("@I1@")), 1);
    EXPECT_FALSE(CzekaWKolejce(db_, plik_, QStringLiteral("@I1@")));
    EXPECT_FALSE(PozycjaKolejki(db_, a).Zalatwiona.isEmpty());
    const qint64 c = DodajDoKolejki(db_, plik_, QStringLiteral("@I1@"), QString(), QStringLiteral("Jan"), 0, {});
    // Only a waiting row blocks its file and cross-reference. Once it is done, setting the person
    // aside again opens a new row, and the done one stays as history.
    EXPECT_NE(c, a);
    const TPozycjeKolejki wszystkie = ListaKolejki(db_, true);
    ASSERT_EQ(wszystkie.size(), 2);
    EXPECT_EQ(wszystkie[0].Id, c) << "waiting rows first";
    EXPECT_EQ(ListaKolejki(db_, false).size(), 1);

    UstawNotatkeKolejki(db_, c, QStringLiteral(" nowa "));
    EXPECT_EQ(PozycjaKolejki(db_, c).Notatka, QStringLiteral("nowa"));
    // The person deleted leaves the row with no person.
    UsunOsobe(db_, osoba);
    EXPECT_EQ(PozycjaKolejki(db_, a).OsobaId, 0);
    UsunZKolejki(db_, c);
    // Reading a row that is gone gives an empty record with Id 0, not an exception.
    EXPECT_EQ(PozycjaKolejki(db_, c).Id, 0);

    // Path and cross-reference together are the row's key, so a blank one of either is refused.
    EXPECT_THROW(DodajDoKolejki(db_, QStringLiteral(" "), QStringLiteral("@I1@"), {}, {}, 0, {}), EKroDb);
    EXPECT_THROW(DodajDoKolejki(db_, plik_, QStringLiteral(" "), {}, {}, 0, {}), EKroDb);
}

// A row written while its file was missing has no digest; it must not read
// "plik zmieniony" for ever once the file is back.
TEST_F(KroKolejkaImportuTest, UnknownDigestIsFilledOnTheNextRead)
{
    const QString brak = katalog_.Sciezka(QStringLiteral("pozniej.ged"));
    const qint64 id = DodajDoKolejki(db_, brak, QStringLiteral("@I1@"), {}, QStringLiteral("Jan"), 0, {});
    // COALESCE tells a NULL digest from an empty text, which would otherwise look alike here.
    EXPECT_TRUE(Tekst(QStringLiteral("SELECT COALESCE(src_sha256, 'NULL') FROM import_queue")) == "NULL");
    TPozycjaKolejki p = PozycjaKolejki(db_, id);
    EXPECT_EQ(StanPliku(p), spBrak);

    Zapisz(brak, "0 HEAD\n0 TRLR\n");
    // This read finds the digest unknown and the file present, so it computes the digest and
    // writes it back. Without the write, a later change could not be noticed.
    p = PozycjaKolejki(db_, id);
    EXPECT_EQ(p.Suma, SumaPlikuKolejki(brak));
    EXPECT_EQ(StanPliku(p), spNaMiejscu);
    EXPECT_EQ(Tekst(QStringLiteral("SELECT src_sha256 FROM import_queue")), p.Suma) << "stored, not only shown";

    Zapisz(brak, "0 HEAD\n1 NOTE inny\n0 TRLR\n");
    // A read may fill only an unknown digest. If it also refreshed a known one, stored and current
    // would agree again and the change would be hidden.
    EXPECT_EQ(StanPliku(ListaKolejki(db_, false).value(0)), spZmieniony) << "a real change still shows";
    QFile::remove(brak);
    // A missing file is reported as missing even though the row now has a digest to compare.
    EXPECT_EQ(StanPliku(CzekajacaPozycja(db_, brak, QStringLiteral("@I1@"))), spBrak);
}

TEST_F(KroKolejkaImportuTest, DecisionsByFileCrossReferenceAndUid)
{
    const qint64 jan = Osoba(QStringLiteral("Jan"), QStringLiteral("Nowak"));
    const QString inny = katalog_.Sciezka(QStringLiteral("inny.ged"));
    // Starts at a value no lookup returns, so the first case proves that the parameter is written.
    qint64 osoba = -1;

    // A "same person" decision without a family person has nothing to point to, and a decision
    // without a path has no key. The count below shows that neither refusal leaves a row.
    EXPECT_THROW(ZapamietajDecyzje(db_, plik_, QStringLiteral("@I1@"), {}, kdTaSama, 0, {}), EKroDb);
    EXPECT_THROW(ZapamietajDecyzje(db_, QString(), QStringLiteral("@I1@"), {}, kdNieImportowac, 0, {}), EKroDb);
    EXPECT_EQ(Licz(QStringLiteral("SELECT COUNT(*) FROM import_decision")), 0);

    ZapamietajDecyzje(db_, plik_, QStringLiteral("@I1@"), QStringLiteral("UID-1"), kdTaSama, jan, QStringLiteral("Jan"));
    ZapamietajDecyzje(db_, plik_, QStringLiteral("@I2@"), QStringLiteral("ged-indi-i2"), kdNieImportowac, 0, {});
    // The lookup tries this file's cross-reference and, for another file, a usable uid compared
    // without case or outer spaces. A cross-reference alone means nothing in another file: "@I1@"
    // of inny finds no decision. The order matters too, since the third case expects 0 right after
    // the second left jan in the variable.
    struct {
        const char* Nazwa;
        QString Plik;
        const char* Xref;
        const char* Uid;
        qint32 Kod;
        qint64 Osoba;
    } const przypadki[] = {
        {"this file, other case", plik_.toUpper(), "@I1@", "", kdTaSama, jan},
        {"another file by uid", inny, "@X7@", " uid-1 ", kdTaSama, jan},
        {"a ged-indi uid finds nothing", inny, "@X8@", "GED-INDI-I2", kdBrak, 0},
        {"no uid, other file", inny, "@I1@", "", kdBrak, 0},
        {"this file skip", plik_, "@I2@", "", kdNieImportowac, 0},
    };
    for (const auto& c : przypadki) {
        EXPECT_EQ(DecyzjaDla(db_, c.Plik, QString::fromUtf8(c.Xref), QString::fromUtf8(c.Uid), osoba), c.Kod)
            << c.Nazwa;
        EXPECT_EQ(osoba, c.Osoba) << c.Nazwa;
    }
    ASSERT_EQ(ListaDecyzji(db_).size(), 2);
    EXPECT_EQ(ListaDecyzji(db_)[0].Uid.isEmpty(), false);

    // Forgetting with a ged-indi uid takes only this file's decision.
    ZapamietajDecyzje(db_, inny, QStringLiteral("@I2@"), QStringLiteral("ged-indi-i2"), kdNieImportowac, 0, {});
    EXPECT_EQ(ZapomnijDecyzje(db_, plik_, QStringLiteral("@I2@"), QStringLiteral("ged-indi-i2")), 1);
    // With a usable uid the same person's decisions of other files go too.
    ZapamietajDecyzje(db_, inny, QStringLiteral("@X7@"), QStringLiteral("uid-1"), kdNieImportowac, 0, {});
    // The two rows are "@I1@" of plik_ and "@X7@" of inny: "UID-1", "uid-1" and "Uid-1" count as
    // one uid.
    EXPECT_EQ(ZapomnijDecyzje(db_, plik_, QStringLiteral("@I1@"), QStringLiteral("Uid-1")), 2);
    // Code 0 deletes and inserts nothing.
    ZapamietajDecyzje(db_, inny, QStringLiteral("@I2@"), {}, kdBrak, 0, {});
    // The row that was left is "@I2@" of inny, because the ged-indi uid did not reach it when
    // plik_ was forgotten. Zero here shows that code 0 removed it.
    EXPECT_EQ(Licz(QStringLiteral("SELECT COUNT(*) FROM import_decision")), 0);

    // A "same" decision goes with its family person.
    ZapamietajDecyzje(db_, plik_, QStringLiteral("@I1@"), {}, kdTaSama, jan, {});
    UsunOsobe(db_, jan);
    EXPECT_EQ(DecyzjaDla(db_, plik_, QStringLiteral("@I1@"), {}, osoba), kdBrak);
}

TEST_F(KroKolejkaImportuTest, MovingAFileKeepsAConflictingDecisionBehind)
{
    const QString nowy = katalog_.Sciezka(QStringLiteral("nowy.ged"));
    // Different contents give a different digest, so the check after the move can tell a
    // recomputed digest from the old one.
    Zapisz(nowy, "0 HEAD\n1 NOTE nowy\n0 TRLR\n");
    DodajDoKolejki(db_, plik_, QStringLiteral("@I1@"), {}, QStringLiteral("Jan"), 0, {});
    const qint64 zalatwiona = DodajDoKolejki(db_, plik_, QStringLiteral("@I3@"), {}, QStringLiteral("Ewa"), 0, {});
    ZalatwWKolejce(db_, plik_, QStringLiteral("@I3@"));
    ZapamietajDecyzje(db_, plik_, QStringLiteral("@I1@"), {}, kdNieImportowac, 0, {});
    ZapamietajDecyzje(db_, plik_, QStringLiteral("@I2@"), {}, kdNieImportowac, 0, {});
    ZapamietajDecyzje(db_, nowy, QStringLiteral("@I2@"), {}, kdNieImportowac, 0, {});

    // One row moves, the waiting "@I1@". The old path is found in another letter case, as
    // elsewhere in the queue.
    EXPECT_EQ(PrzeniesPlikKolejki(db_, plik_.toUpper(), nowy), 1);
    EXPECT_EQ(CzekajacaPozycja(db_, nowy, QStringLiteral("@I1@")).Suma, SumaPlikuKolejki(nowy));
    EXPECT_EQ(PozycjaKolejki(db_, zalatwiona).Plik, NormalizujSciezkePliku(plik_)) << "done rows stay";
    // The two are "@I2@", which the new path already had, and "@I1@", which moved there.
    EXPECT_EQ(Licz(QStringLiteral("SELECT COUNT(*) FROM import_decision WHERE src_file = ?"), {ParamTekst(nowy)}), 2);
    // A file and cross-reference pair holds one decision, so the old "@I2@" cannot follow and
    // stays under the old path.
    EXPECT_EQ(Licz(QStringLiteral("SELECT COUNT(*) FROM import_decision WHERE src_file = ? AND src_xref = '@I2@'"),
                  {ParamTekst(NormalizujSciezkePliku(plik_))}),
        1);
}

TEST_F(KroKolejkaImportuTest, ScratchBindingAndMarks)
{
    const qint64 jan = Osoba(QStringLiteral("Jan"), QStringLiteral("Nowak"));
    const qint64 p1 = OsobaPliku(QStringLiteral("@I1@"), QStringLiteral("U-1"));
    const qint64 p2 = OsobaPliku(QStringLiteral("@I2@"), QStringLiteral("U-2"));
    const qint64 p3 = OsobaPliku(QStringLiteral("@I3@"), QStringLiteral("U-3"));
    const qint64 p4 = OsobaPliku(QStringLiteral("@I4@"), QString());
    qint64 osoba = 0;
    EXPECT_EQ(OznaczeniaOsobPliku(db_, &brudnopis_.db_), QStringList()) << "not bound yet";
    EXPECT_EQ(DecyzjaDlaOsobyPliku(db_, &brudnopis_.db_, p1, osoba), kdBrak);

    PowiazBrudnopis(&brudnopis_.db_, plik_);
    EXPECT_EQ(PlikBrudnopisu(&brudnopis_.db_), NormalizujSciezkePliku(plik_));
    EXPECT_EQ(NumerOsobyWPliku(&brudnopis_.db_, p1), QStringLiteral("@I1@"));
    // The uid was stored as "U-1" and comes back in lower case, the form in which uids are
    // compared.
    EXPECT_EQ(UidOsobyWPliku(&brudnopis_.db_, p1), QStringLiteral("u-1"));
    // A usable uid finds the person even when the cross-reference is unknown. With a ged-indi uid
    // the search falls back to the cross-reference, and with neither the result is 0.
    EXPECT_EQ(OsobaPlikuWgUidLubNumeru(&brudnopis_.db_, QStringLiteral("@I9@"), QStringLiteral("u-2")), p2);
    EXPECT_EQ(OsobaPlikuWgUidLubNumeru(&brudnopis_.db_, QStringLiteral("@I3@"), QStringLiteral("ged-indi-2")), p3);
    EXPECT_EQ(OsobaPlikuWgUidLubNumeru(&brudnopis_.db_, QStringLiteral("@I9@"), {}), 0);

    const QString inny = katalog_.Sciezka(QStringLiteral("inny.ged"));
    DodajDoKolejki(db_, plik_, QStringLiteral("@I1@"), {}, QStringLiteral("Jan"), 0, {});
    DodajDoKolejki(db_, plik_, QStringLiteral("@I4@"), {}, QStringLiteral("Jan"), 0, {});
    ZapamietajDecyzje(db_, plik_, QStringLiteral("@I1@"), {}, kdNieImportowac, 0, {});
    ZapamietajDecyzje(db_, inny, QStringLiteral("@Z2@"), QStringLiteral("U-2"), kdTaSama, jan, {});
    ZapamietajDecyzje(db_, inny, QStringLiteral("@Z3@"), QStringLiteral("u-3"), kdTaSama, jan, {});
    ZapamietajDecyzje(db_, plik_, QStringLiteral("@I3@"), {}, kdNieImportowac, 0, {});

    QStringList znaki = OznaczeniaOsobPliku(db_, &brudnopis_.db_);
    znaki.sort();
    // Each person shows one rule. The first is both waiting and skipped, and the decision wins
    // over the queue. The second has only another file's decision, found by uid. The third has
    // "same" by uid from another file and "skip" in this one, and this file wins. The fourth is
    // only waiting. Sorting makes the check independent of the order in which the marks come.
    EXPECT_EQ(znaki,
        (QStringList {QStringLiteral("%1=skip").arg(p1), QStringLiteral("%1=same").arg(p2),
            QStringLiteral("%1=skip").arg(p3), QStringLiteral("%1=czeka").arg(p4)}));

    EXPECT_EQ(DecyzjaDlaOsobyPliku(db_, &brudnopis_.db_, p2, osoba), kdTaSama);
    EXPECT_EQ(osoba, jan);
    UsunOsobe(db_, jan);
    // The decision belonged to another file, yet it goes with the family person it pointed to.
    EXPECT_EQ(DecyzjaDlaOsobyPliku(db_, &brudnopis_.db_, p2, osoba), kdBrak);

    OdwiazBrudnopis(&brudnopis_.db_);
    EXPECT_EQ(PlikBrudnopisu(&brudnopis_.db_), QString());
}

TEST(KroKolejkaImportuBezTabel, ReadsAreEmptyAndWritesRefused)
{
    TRodzinaTestowa r(TRodzinaTestowa::TWersja::Stara);
    // Stops the test if the old family has the tables after all, because the checks below would
    // then prove nothing.
    ASSERT_FALSE(MaKolejkeImportu(&r.db_));
    // A non-zero start shows that the lookup clears the person even where there is no table to
    // read.
    qint64 osoba = 5;
    EXPECT_FALSE(CzekaWKolejce(r.db_, QStringLiteral("/a.ged"), QStringLiteral("@I1@")));
    EXPECT_TRUE(ListaKolejki(r.db_, true).isEmpty());
    EXPECT_EQ(IleCzekaWKolejce(r.db_), 0);
    EXPECT_EQ(DecyzjaDla(r.db_, QStringLiteral("/a.ged"), QStringLiteral("@I1@"), {}, osoba), kdBrak);
    EXPECT_EQ(osoba, 0);
    // Forgetting is answered like a read: with no table there is nothing to remove, so it returns
    // 0 and does not throw.
    EXPECT_EQ(ZapomnijDecyzje(r.db_, QStringLiteral("/a.ged"), QStringLiteral("@I1@"), {}), 0);
    EXPECT_THROW(DodajDoKolejki(r.db_, QStringLiteral("/a.ged"), QStringLiteral("@I1@"), {}, {}, 0, {}), EKroDb);
    EXPECT_THROW(ZapamietajDecyzje(r.db_, QStringLiteral("/a.ged"), QStringLiteral("@I1@"), {}, 2, 0, {}), EKroDb);
    EXPECT_THROW(UsunZKolejki(r.db_, 1), EKroDb);
    EXPECT_THROW(PrzeniesPlikKolejki(r.db_, QStringLiteral("/a"), QStringLiteral("/b")), EKroDb);
}
