/*
 * Keeps two lists in a family database: persons from import files who wait to be dealt with, and
 * decisions taken about such persons. Both are keyed by normalised file path and xref, and a
 * usable uid lets a decision be found again from another file. A scratch database has to be bound
 * to its file by PowiazBrudnopis before DecyzjaDlaOsobyPliku or OznaczeniaOsobPliku can turn its
 * person ids into those keys. Digests stored with the queue rows let StanPliku tell whether a file
 * has changed. The bindings live in one process-wide list; the rest is in the database.
 */
#include "imports/KroKolejkaImportu.h"

#include "app/KroNapisy.h"
#include "core/KroAscii.h"
#include "core/KroDb.h"
#include "sources/KroHash.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QVector>

namespace {
const TNapis rsBrakTabelKolejki(
    "krokolejkaimportu.rsbraktabelkolejki", "Rodzina nie ma jeszcze tabel kolejki importu (wymagany schemat 21).");
const TNapis rsKolejkaBezPliku("krokolejkaimportu.rskolejkabezpliku",
    "Do kolejki trafia osoba z pliku - brak pliku albo numeru osoby w pliku.");
const TNapis rsDecyzjaBezPliku("krokolejkaimportu.rsdecyzjabezpliku",
    "Decyzja dotyczy osoby z pliku - brak pliku albo numeru osoby w pliku.");
const TNapis rsTaSamaBezOsoby(
    "krokolejkaimportu.rstasamabezosoby", "„To ta sama osoba\" wymaga wskazania osoby w rodzinie.");
const TNapis rsDecTaSama("krokolejkaimportu.rsdectasama", "to ta sama osoba");
const TNapis rsDecNieImportowac("krokolejkaimportu.rsdecnieimportowac", "nie importować");
const TNapis rsPlikNaMiejscu("krokolejkaimportu.rspliknamiejscu", "plik na miejscu");
const TNapis rsPlikZmieniony("krokolejkaimportu.rsplikzmieniony", "plik zmieniony");
const TNapis rsPlikBrak("krokolejkaimportu.rsplikbrak", "brak pliku");

// The status of a waiting row and also the mark OznaczeniaOsobPliku gives for it. The SQL texts
// below spell the same word out, so a change here has to be made there too.
const QString kCzeka = QStringLiteral("czeka");

struct TPowiazanie {
    // Not owned and never dereferenced through the binding, only compared. It must be unbound
    // before the database object goes, or a later object at the same address would inherit its
    // file.
    TKroDb* Brudnopis = nullptr;
    QString Plik;
};
// The bindings of scratch databases to their files, for the whole run.
QVector<TPowiazanie>& Powiazania()
{
    static QVector<TPowiazanie> p;
    return p;
}

// CzytajPozycje reads these columns by position, 0 to 10, so the order here and there must change
// together. The COALESCE calls turn NULL into an empty text or 0, and the times are converted from
// UTC to local time.
QString KolumnyPozycji()
{
    return QStringLiteral("SELECT id, src_file, COALESCE(src_sha256, ''), src_xref, COALESCE(src_uid, ''), label, "
                          "COALESCE(person_id, 0), COALESCE(note, ''), status, "
                          "COALESCE(datetime(created_at, 'localtime'), ''), "
                          "COALESCE(datetime(resolved_at, 'localtime'), '') FROM import_queue");
}

// A waiting row whose digest is unknown gets it now when its file is there;
// a file that cannot be read leaves it unknown (the state check reports it).
void UzupelnijSume(TKroDb& db, TPozycjaKolejki& p)
{
    if (!p.Suma.isEmpty() || p.Status != kCzeka || !QFileInfo::exists(p.Plik))
        return;
    QString suma;
    try {
        suma = SumaPlikuKolejki(p.Plik);
    } catch (const EKro&) {
        return;
    }
    if (suma.isEmpty())
        return;
    WBloku(db, [&] {
        // The IS NULL condition keeps this from overwriting a digest stored since the row was
        // read.
        db.WykonajZ(QStringLiteral("UPDATE import_queue SET src_sha256 = ? WHERE id = ? AND src_sha256 IS NULL"),
            {ParamTekst(suma), ParamLiczba(p.Id)});
    });
    p.Suma = suma;
}

TPozycjeKolejki CzytajPozycje(TKroDb& db, const QString& sql, const TKroParamy& parametry)
{
    TPozycjeKolejki lista;
    for (auto w = db.Wiersze(sql, parametry); !w->KoniecWierszy; w->Dalej()) {
        TPozycjaKolejki p;
        p.Id = w->PoleNr(0).JakoLiczba64();
        p.Plik = w->PoleNr(1).JakoTekst();
        p.Suma = w->PoleNr(2).JakoTekst();
        p.Xref = w->PoleNr(3).JakoTekst();
        p.Uid = w->PoleNr(4).JakoTekst();
        p.Etykieta = w->PoleNr(5).JakoTekst();
        p.OsobaId = w->PoleNr(6).JakoLiczba64();
        p.Notatka = w->PoleNr(7).JakoTekst();
        p.Status = w->PoleNr(8).JakoTekst();
        p.Kiedy = w->PoleNr(9).JakoTekst();
        p.Zalatwiona = w->PoleNr(10).JakoTekst();
        lista.append(p);
    }
    // Runs after the cursor has been used up, because UzupelnijSume updates the table being read.
    // Reading the queue can therefore hash files and write to the family.
    for (auto& p : lista)
        UzupelnijSume(db, p);
    return lista;
}

TKroParam ParamUid(const QString& uid)
{
    return ParamTekstPola(uid);
}

// The form in which uids are compared. SQLite's built-in lower() also folds ASCII letters only, so
// both sides of lower(src_uid) = ? agree.
QString UidMaly(const QString& uid)
{
    return MaleAscii(Przytnij(uid));
}

void WymagajPlikuIXrefu(const QString& plik, const QString& xref, const TNapis& komunikat)
{
    if (plik.isEmpty() || xref.isEmpty())
        throw EKroDb(komunikat.Tekst());
}
} // namespace

// --- Tests, codes and helpers ---

bool MaKolejkeImportu(TKroDb* db)
{
    // False for a null or closed database and for a family whose schema lacks either table.
    // Lookups test this and answer "nothing", while functions that must store something go through
    // WymagajKolejkiImportu and throw.
    return db != nullptr && db->Otwarta() && db->TabelaIstnieje(QStringLiteral("import_queue"))
        && db->TabelaIstnieje(QStringLiteral("import_decision"));
}

void WymagajKolejkiImportu(TKroDb& db)
{
    if (!MaKolejkeImportu(&db))
        throw EKroDb(rsBrakTabelKolejki.Tekst());
}

// Gives one spelling for a path, so that stored and asked paths can be compared as text:
// "/dane/a/../b.ged" becomes "/dane/b.ged". The file need not exist, and a relative path is taken
// from the current directory. Letter case is kept; the queries allow for it with COLLATE NOCASE,
// which folds ASCII only.
QString NormalizujSciezkePliku(const QString& sciezka)
{
    const QString s = Przytnij(sciezka);
    if (s.isEmpty())
        return s;
    return QDir::cleanPath(QFileInfo(s).absoluteFilePath());
}

// I12 becomes @I12@, while a text already starting with @ is returned as it is. The queue and
// decision functions below only trim an xref, so to them I12 and @I12@ are two different keys.
QString NormalizujXref(const QString& xref)
{
    const QString x = Przytnij(xref);
    if (x.isEmpty() || x.startsWith(QLatin1Char('@')))
        return x;
    return QLatin1Char('@') + x + QLatin1Char('@');
}

// Whether a uid may be used to match a person. Texts starting with ged-indi- are refused in any
// letter case, as the uid is folded first; a person with such a uid is found by xref alone.
bool UidUzyteczny(const QString& uid)
{
    const QString u = UidMaly(uid);
    return !u.isEmpty() && !u.startsWith(QLatin1String("ged-indi-"));
}

QString EtykietaDecyzjiImportu(qint32 kod)
{
    switch (kod) {
    case kdTaSama:
        return rsDecTaSama.Tekst();
    case kdNieImportowac:
        return rsDecNieImportowac.Tekst();
    default:
        return QString();
    }
}

// The text stored in import_decision. An empty result for any other code matters:
// ZapamietajDecyzje then removes the old decision and stores none.
QString KodDecyzjiImportu(qint32 kod)
{
    switch (kod) {
    case kdTaSama:
        return QStringLiteral("same");
    case kdNieImportowac:
        return QStringLiteral("skip");
    default:
        return QString();
    }
}

// Reverse of KodDecyzjiImportu. The match is exact, and an unknown text counts as no decision.
qint32 DecyzjaImportuZKodu(const QString& tekst)
{
    if (tekst == QLatin1String("same"))
        return kdTaSama;
    if (tekst == QLatin1String("skip"))
        return kdNieImportowac;
    return kdBrak;
}

QString EtykietaStanuPliku(qint32 stan)
{
    switch (stan) {
    case spNaMiejscu:
        return rsPlikNaMiejscu.Tekst();
    case spZmieniony:
        return rsPlikZmieniony.Tekst();
    default:
        return rsPlikBrak.Tekst();
    }
}

// Empty when the path is empty or does not name a regular file, so callers can store NULL. The
// digest is folded to lower case to be compared as text.
QString SumaPlikuKolejki(const QString& sciezka)
{
    if (sciezka.isEmpty() || !QFileInfo(sciezka).isFile())
        return QString();
    return MaleAscii(Sha256Pliku(sciezka));
}

qint32 StanPliku(const TPozycjaKolejki& pozycja)
{
    if (pozycja.Plik.isEmpty() || !QFileInfo(pozycja.Plik).isFile())
        return spBrak;
    // The whole file is hashed at each call, so the cost grows with its size; avoid calling this
    // for every repaint of a list.
    const QString teraz = SumaPlikuKolejki(pozycja.Plik);
    const QString zapisana = UidMaly(pozycja.Suma);
    // A digest never taken (the file was missing then) says nothing of a change.
    if (zapisana.isEmpty())
        return spNaMiejscu;
    return teraz == zapisana ? spNaMiejscu : spZmieniony;
}

// --- Queue ---

qint64 DodajDoKolejki(TKroDb& db, const QString& plik, const QString& xref, const QString& uid,
    const QString& etykieta, qint64 osobaId, const QString& notatka)
{
    WymagajKolejkiImportu(db);
    const QString p = NormalizujSciezkePliku(plik);
    const QString x = Przytnij(xref);
    WymagajPlikuIXrefu(p, x, rsKolejkaBezPliku);
    // Taken before the block opens, so the transaction is not held while a large file is read.
    const QString suma = SumaPlikuKolejki(p);
    qint64 id = 0;
    WBloku(db, [&] {
        // At most one waiting row is kept up for a file and xref: 0 means none and leads to an
        // INSERT, any other value is the row to refresh. Settled rows are not looked at, so a
        // person dealt with earlier can be queued anew.
        id = db.LiczbaZ(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM import_queue WHERE status = 'czeka' "
                                       "AND src_file = ? COLLATE NOCASE AND src_xref = ?"),
            {ParamTekst(p), ParamTekst(x)});
        // A missing file gives NULL, which UzupelnijSume later recognises and fills in once the
        // file is there.
        const TKroParam pSuma = ParamTekstLubNull(suma);
        if (id == 0) {
            db.WykonajZ(QStringLiteral("INSERT INTO import_queue(src_file, src_sha256, src_xref, src_uid, label, "
                                       "person_id, note, status) VALUES (?, ?, ?, ?, ?, ?, ?, 'czeka')"),
                {ParamTekst(p), pSuma, ParamTekst(x), ParamUid(uid), ParamTekst(etykieta), ParamIdLubNull(osobaId),
                    ParamTekstPola(notatka)});
            id = db.OstatniId();
        } else {
            // The row keeps its id and created_at, so a person queued again does not lose their
            // place in ListaKolejki. The digest is replaced as well, which makes the file's
            // present content the new reference for StanPliku.
            db.WykonajZ(QStringLiteral("UPDATE import_queue SET note = ?, src_sha256 = ?, label = ?, src_uid = ?, "
                                       "person_id = ? WHERE id = ?"),
                {ParamTekstPola(notatka), pSuma, ParamTekst(etykieta), ParamUid(uid), ParamIdLubNull(osobaId),
                    ParamLiczba(id)});
        }
    });
    return id;
}

bool CzekaWKolejce(TKroDb& db, const QString& plik, const QString& xref)
{
    const QString x = Przytnij(xref);
    if (x.isEmpty() || !MaKolejkeImportu(&db))
        return false;
    // Only counts rows, so unlike CzekajacaPozycja it neither hashes the file nor writes a digest.
    return db.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM import_queue WHERE status = 'czeka' "
                                     "AND src_file = ? COLLATE NOCASE AND src_xref = ?"),
               {ParamTekst(NormalizujSciezkePliku(plik)), ParamTekst(x)})
        > 0;
}

TPozycjaKolejki CzekajacaPozycja(TKroDb& db, const QString& plik, const QString& xref)
{
    const QString x = Przytnij(xref);
    if (x.isEmpty() || !MaKolejkeImportu(&db))
        return {};
    // The newest row is chosen, the same one DodajDoKolejki would refresh. When there is none, a
    // default-constructed item is returned.
    const auto l = CzytajPozycje(db,
        KolumnyPozycji()
            + QStringLiteral(" WHERE status = 'czeka' AND src_file = ? COLLATE NOCASE AND src_xref = ? "
                             "ORDER BY id DESC LIMIT 1"),
        {ParamTekst(NormalizujSciezkePliku(plik)), ParamTekst(x)});
    return l.isEmpty() ? TPozycjaKolejki() : l.first();
}

TPozycjaKolejki PozycjaKolejki(TKroDb& db, qint64 id)
{
    if (id < 1 || !MaKolejkeImportu(&db))
        return {};
    const auto l = CzytajPozycje(db, KolumnyPozycji() + QStringLiteral(" WHERE id = ?"), {ParamLiczba(id)});
    return l.isEmpty() ? TPozycjaKolejki() : l.first();
}

TPozycjeKolejki ListaKolejki(TKroDb& db, bool wszystkie)
{
    if (!MaKolejkeImportu(&db))
        return {};
    QString sql = KolumnyPozycji();
    if (!wszystkie)
        sql += QStringLiteral(" WHERE status = 'czeka'");
    // Waiting rows come first, oldest at the top, then settled ones, latest at the top. Each CASE
    // without ELSE gives NULL for the other group, so that key does not disturb its order; id
    // decides between equal times.
    sql += QStringLiteral(" ORDER BY CASE WHEN status = 'czeka' THEN 0 ELSE 1 END, "
                          "CASE WHEN status = 'czeka' THEN created_at END, "
                          "CASE WHEN status <> 'czeka' THEN resolved_at END DESC, id");
    return CzytajPozycje(db, sql, {});
}

qint32 IleCzekaWKolejce(TKroDb& db)
{
    if (!MaKolejkeImportu(&db))
        return 0;
    return qint32(db.Liczba(QStringLiteral("SELECT COUNT(*) FROM import_queue WHERE status = 'czeka'")));
}

qint32 ZalatwWKolejce(TKroDb& db, const QString& plik, const QString& xref)
{
    const QString x = Przytnij(xref);
    if (x.isEmpty() || !MaKolejkeImportu(&db))
        return 0;
    const QString p = NormalizujSciezkePliku(plik);
    qint32 ile = 0;
    // The count and the update share one block and one condition, so the returned number is the
    // number of rows settled. Rows are kept with a new status rather than deleted, and
    // ListaKolejki can still show them.
    WBloku(db, [&] {
        ile = qint32(db.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM import_queue WHERE status = 'czeka' "
                                               "AND src_file = ? COLLATE NOCASE AND src_xref = ?"),
            {ParamTekst(p), ParamTekst(x)}));
        if (ile > 0)
            db.WykonajZ(QStringLiteral("UPDATE import_queue SET status = 'zalatwione', resolved_at = datetime('now') "
                                       "WHERE status = 'czeka' AND src_file = ? COLLATE NOCASE AND src_xref = ?"),
                {ParamTekst(p), ParamTekst(x)});
    });
    return ile;
}

void UstawNotatkeKolejki(TKroDb& db, qint64 id, const QString& notatka)
{
    WymagajKolejkiImportu(db);
    WBloku(db, [&] {
        db.WykonajZ(QStringLiteral("UPDATE import_queue SET note = ? WHERE id = ?"),
            {ParamTekstPola(notatka), ParamLiczba(id)});
    });
}

void UsunZKolejki(TKroDb& db, qint64 id)
{
    WymagajKolejkiImportu(db);
    WBloku(db, [&] { db.WykonajZ(QStringLiteral("DELETE FROM import_queue WHERE id = ?"), {ParamLiczba(id)}); });
}

qint32 PrzeniesPlikKolejki(TKroDb& db, const QString& stary, const QString& nowy)
{
    WymagajKolejkiImportu(db);
    const QString s = NormalizujSciezkePliku(stary);
    const QString n = NormalizujSciezkePliku(nowy);
    // The digest comes from the file at the new path, so after the move StanPliku measures changes
    // from that content and not from the old file's.
    const QString suma = SumaPlikuKolejki(n);
    qint32 ile = 0;
    WBloku(db, [&] {
        ile = qint32(db.LiczbaZ(
            QStringLiteral("SELECT COUNT(*) FROM import_queue WHERE status = 'czeka' AND src_file = ? COLLATE NOCASE"),
            {ParamTekst(s)}));
        // Settled rows keep the old path as a record of where the person came from; the decisions
        // below move whatever their age.
        db.WykonajZ(QStringLiteral("UPDATE import_queue SET src_file = ?, src_sha256 = ? "
                                   "WHERE status = 'czeka' AND src_file = ? COLLATE NOCASE"),
            {ParamTekst(n), ParamTekstLubNull(suma), ParamTekst(s)});
        // OR IGNORE leaves a decision under its old path when moving it would break a uniqueness
        // rule of the table, instead of failing the whole move. The returned count covers queue
        // rows only.
        db.WykonajZ(QStringLiteral("UPDATE OR IGNORE import_decision SET src_file = ? WHERE src_file = ? COLLATE NOCASE"),
            {ParamTekst(n), ParamTekst(s)});
    });
    return ile;
}

// --- Decisions ---

void ZapamietajDecyzje(TKroDb& db, const QString& plik, const QString& xref, const QString& uid, qint32 kod,
    qint64 osobaId, const QString& etykieta)
{
    WymagajKolejkiImportu(db);
    const QString p = NormalizujSciezkePliku(plik);
    const QString x = Przytnij(xref);
    WymagajPlikuIXrefu(p, x, rsDecyzjaBezPliku);
    if (kod == kdTaSama && osobaId < 1)
        throw EKroDb(rsTaSamaBezOsoby.Tekst());
    const QString tekst = KodDecyzjiImportu(kod);
    WBloku(db, [&] {
        // Deleting before inserting leaves one decision for the file and xref, whatever was there.
        // With a code that has no stored text the delete stands alone, which is how a decision is
        // withdrawn.
        db.WykonajZ(QStringLiteral("DELETE FROM import_decision WHERE src_file = ? COLLATE NOCASE AND src_xref = ?"),
            {ParamTekst(p), ParamTekst(x)});
        if (!tekst.isEmpty())
            db.WykonajZ(QStringLiteral("INSERT INTO import_decision(src_file, src_xref, src_uid, decision, "
                                       "person_id, label) VALUES (?, ?, ?, ?, ?, ?)"),
                {ParamTekst(p), ParamTekst(x), ParamUid(uid), ParamTekst(tekst), ParamIdLubNull(osobaId),
                    ParamTekstLubNull(etykieta)});
    });
}

// Looks first for a decision on this very file and xref, then for the newest one on the same uid
// in any file. If @I5@ of one file was marked "same" and @I9@ of another carries its uid, @I9@
// gets that decision too. An empty xref gives kdBrak even when the uid is usable.
qint32 DecyzjaDla(TKroDb& db, const QString& plik, const QString& xref, const QString& uid, qint64& osobaId)
{
    osobaId = 0;
    const QString x = Przytnij(xref);
    if (x.isEmpty() || !MaKolejkeImportu(&db))
        return kdBrak;
    QString tekst;
    // Fills tekst and osobaId only when a row is found, so a miss in the first query leaves them
    // untouched for the second.
    auto wiersz = [&](const QString& sql, const TKroParamy& parametry) {
        auto w = db.Wiersze(sql, parametry);
        if (w->KoniecWierszy)
            return false;
        tekst = w->PoleNr(0).JakoTekst();
        osobaId = w->PoleNr(1).JakoLiczba64();
        return true;
    };
    if (wiersz(QStringLiteral("SELECT decision, COALESCE(person_id, 0) FROM import_decision "
                              "WHERE src_file = ? COLLATE NOCASE AND src_xref = ? ORDER BY id DESC LIMIT 1"),
            {ParamTekst(NormalizujSciezkePliku(plik)), ParamTekst(x)}))
        return DecyzjaImportuZKodu(tekst);
    if (UidUzyteczny(uid)
        && wiersz(QStringLiteral("SELECT decision, COALESCE(person_id, 0) FROM import_decision "
                                 "WHERE lower(src_uid) = ? ORDER BY id DESC LIMIT 1"),
            {ParamTekst(UidMaly(uid))}))
        return DecyzjaImportuZKodu(tekst);
    osobaId = 0;
    return kdBrak;
}

TDecyzjeZapisane ListaDecyzji(TKroDb& db)
{
    TDecyzjeZapisane lista;
    if (!MaKolejkeImportu(&db))
        return lista;
    for (auto w = db.Wiersze(QStringLiteral("SELECT id, src_file, src_xref, COALESCE(src_uid, ''), decision, "
                                            "COALESCE(person_id, 0), COALESCE(label, ''), "
                                            "COALESCE(datetime(created_at, 'localtime'), '') FROM import_decision "
                                            "ORDER BY created_at DESC, id DESC"));
         !w->KoniecWierszy; w->Dalej()) {
        TDecyzjaZapisana d;
        d.Id = w->PoleNr(0).JakoLiczba64();
        d.Plik = w->PoleNr(1).JakoTekst();
        d.Xref = w->PoleNr(2).JakoTekst();
        d.Uid = w->PoleNr(3).JakoTekst();
        d.Decyzja = DecyzjaImportuZKodu(w->PoleNr(4).JakoTekst());
        d.OsobaId = w->PoleNr(5).JakoLiczba64();
        d.Etykieta = w->PoleNr(6).JakoTekst();
        d.Kiedy = w->PoleNr(7).JakoTekst();
        lista.append(d);
    }
    return lista;
}

void UsunDecyzje(TKroDb& db, qint64 id)
{
    WymagajKolejkiImportu(db);
    WBloku(db, [&] { db.WykonajZ(QStringLiteral("DELETE FROM import_decision WHERE id = ?"), {ParamLiczba(id)}); });
}

qint32 ZapomnijDecyzje(TKroDb& db, const QString& plik, const QString& xref, const QString& uid)
{
    if (!MaKolejkeImportu(&db))
        return 0;
    // The placeholders and the parameter list grow together and must stay in the same order, as
    // the text and the list serve both the count and the delete.
    QString warunek = QStringLiteral("(src_file = ? COLLATE NOCASE AND src_xref = ?)");
    TKroParamy parametry {ParamTekst(NormalizujSciezkePliku(plik)), ParamTekst(Przytnij(xref))};
    // Decisions on the same uid in other files go as well; otherwise DecyzjaDla would still find
    // one of them and the person would not be forgotten.
    if (UidUzyteczny(uid)) {
        warunek += QStringLiteral(" OR lower(src_uid) = ?");
        parametry.append(ParamTekst(UidMaly(uid)));
    }
    qint32 ile = 0;
    WBloku(db, [&] {
        ile = qint32(db.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM import_decision WHERE ") + warunek, parametry));
        if (ile > 0)
            db.WykonajZ(QStringLiteral("DELETE FROM import_decision WHERE ") + warunek, parametry);
    });
    return ile;
}

// --- Scratch databases and their persons ---

void PowiazBrudnopis(TKroDb* brudnopis, const QString& plik)
{
    if (brudnopis == nullptr)
        return;
    const QString p = NormalizujSciezkePliku(plik);
    // A database has one binding at most, so reading another file into the same object replaces
    // the path.
    for (auto& b : Powiazania())
        if (b.Brudnopis == brudnopis) {
            b.Plik = p;
            return;
        }
    Powiazania().append({brudnopis, p});
}

void OdwiazBrudnopis(TKroDb* brudnopis)
{
    auto& p = Powiazania();
    for (qsizetype i = 0; i < p.size(); ++i)
        if (p[i].Brudnopis == brudnopis) {
            // The last entry fills the gap, which changes the order of the list; that does no harm
            // because lookups go by pointer.
            p[i] = p.last();
            p.removeLast();
            return;
        }
}

QString PlikBrudnopisu(TKroDb* brudnopis)
{
    for (const auto& b : Powiazania())
        if (b.Brudnopis == brudnopis && brudnopis != nullptr)
            return b.Plik;
    return QString();
}

QString NumerOsobyWPliku(TKroDb* brudnopis, qint64 osobaId)
{
    if (brudnopis == nullptr || !brudnopis->Otwarta() || osobaId < 1)
        return QString();
    return Przytnij(brudnopis->TekstZ(
        QStringLiteral("SELECT COALESCE(src_id, '') FROM person WHERE id = ?"), {ParamLiczba(osobaId)}));
}

QString UidOsobyWPliku(TKroDb* brudnopis, qint64 osobaId)
{
    if (brudnopis == nullptr || !brudnopis->Otwarta() || osobaId < 1)
        return QString();
    return UidMaly(brudnopis->TekstZ(
        QStringLiteral("SELECT COALESCE(uuid, '') FROM person WHERE id = ?"), {ParamLiczba(osobaId)}));
}

// Tries the uid first, and a uid that is unusable or finds nobody falls through to the xref. When
// several persons share a value the lowest id wins; 0 means nobody.
qint64 OsobaPlikuWgUidLubNumeru(TKroDb* brudnopis, const QString& xref, const QString& uid)
{
    if (brudnopis == nullptr || !brudnopis->Otwarta())
        return 0;
    if (UidUzyteczny(uid)) {
        const qint64 id = brudnopis->LiczbaZ(
            QStringLiteral("SELECT COALESCE(MIN(id), 0) FROM person WHERE lower(uuid) = ?"), {ParamTekst(UidMaly(uid))});
        if (id > 0)
            return id;
    }
    const QString x = Przytnij(xref);
    if (x.isEmpty())
        return 0;
    return brudnopis->LiczbaZ(
        QStringLiteral("SELECT COALESCE(MIN(id), 0) FROM person WHERE src_id = ?"), {ParamTekst(x)});
}

qint32 DecyzjaDlaOsobyPliku(TKroDb& db, TKroDb* brudnopis, qint64 osobaId, qint64& osobaRodzinyId)
{
    osobaRodzinyId = 0;
    const QString plik = PlikBrudnopisu(brudnopis);
    if (plik.isEmpty() || osobaId < 1 || !MaKolejkeImportu(&db))
        return kdBrak;
    // A separate variable, so that the caller's osobaRodzinyId stays 0 when the decision is
    // dropped below.
    qint64 osoba = 0;
    const qint32 kod
        = DecyzjaDla(db, plik, NumerOsobyWPliku(brudnopis, osobaId), UidOsobyWPliku(brudnopis, osobaId), osoba);
    if (kod == kdTaSama) {
        // The person pointed to may have been deleted from the family since. Such a decision
        // counts as none, so no caller receives an id that no longer exists.
        if (osoba < 1
            || db.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM person WHERE id = ?"), {ParamLiczba(osoba)}) == 0)
            return kdBrak;
    }
    osobaRodzinyId = osoba;
    return kod;
}

// Gives "id=mark" texts such as "17=same" or "23=czeka", with ids from the scratch database. Its
// persons are read once into two maps, which spares a separate DecyzjaDla query for each of them.
QStringList OznaczeniaOsobPliku(TKroDb& db, TKroDb* brudnopis)
{
    const QString plik = PlikBrudnopisu(brudnopis);
    if (plik.isEmpty() || brudnopis == nullptr || !brudnopis->Otwarta() || !MaKolejkeImportu(&db))
        return {};
    // Keys folded as NOCASE folds them; the first person of a key keeps it.
    QMap<QString, qint64> wgXrefu;
    QMap<QString, qint64> wgUidu;
    for (auto w = brudnopis->Wiersze(
             QStringLiteral("SELECT id, COALESCE(src_id, ''), lower(COALESCE(uuid, '')) FROM person ORDER BY id"));
         !w->KoniecWierszy; w->Dalej()) {
        const qint64 id = w->PoleNr(0).JakoLiczba64();
        const QString x = MaleAscii(w->PoleNr(1).JakoTekst());
        const QString u = MaleAscii(Przytnij(w->PoleNr(2).JakoTekst()));
        if (!x.isEmpty() && !wgXrefu.contains(x))
            wgXrefu.insert(x, id);
        if (!u.isEmpty() && !wgUidu.contains(u))
            wgUidu.insert(u, id);
    }
    QList<qint64> kolejnosc;
    QMap<qint64, QString> znaki;
    auto oznacz = [&](const QString& xref, const QString& uid, const QString& znak) {
        qint64 id = 0;
        // Each caller below passes either an xref or a uid. An xref missing from the scratch
        // database is not retried by uid.
        if (!xref.isEmpty())
            id = wgXrefu.value(MaleAscii(xref), 0);
        else if (UidUzyteczny(uid))
            id = wgUidu.value(UidMaly(uid), 0);
        if (id == 0)
            return;
        if (!znaki.contains(id)) {
            kolejnosc.append(id);
            znaki.insert(id, znak);
        } else if (znak != kCzeka)
            znaki[id] = znak;
    };
    const TKroParamy pPlik {ParamTekst(plik)};
    // The three passes run from weakest to strongest: the queue, decisions from other files by
    // uid, then decisions on this file. A person who is waiting, is "same" by uid and "skip" here
    // ends as "skip". Ascending id lets the newest row win within a pass, in line with DecyzjaDla.
    for (auto w = db.Wiersze(QStringLiteral("SELECT src_xref FROM import_queue WHERE status = 'czeka' "
                                            "AND src_file = ? COLLATE NOCASE ORDER BY id"),
             pPlik);
         !w->KoniecWierszy; w->Dalej())
        oznacz(w->PoleNr(0).JakoTekst(), QString(), kCzeka);
    for (auto w = db.Wiersze(QStringLiteral("SELECT src_uid, decision FROM import_decision WHERE "
                                            "NOT (src_file = ? COLLATE NOCASE) AND TRIM(COALESCE(src_uid, '')) <> '' "
                                            "ORDER BY id"),
             pPlik);
         !w->KoniecWierszy; w->Dalej())
        oznacz(QString(), w->PoleNr(0).JakoTekst(), w->PoleNr(1).JakoTekst());
    for (auto w = db.Wiersze(QStringLiteral("SELECT src_xref, decision FROM import_decision WHERE "
                                            "src_file = ? COLLATE NOCASE ORDER BY id"),
             pPlik);
         !w->KoniecWierszy; w->Dalej())
        oznacz(w->PoleNr(0).JakoTekst(), QString(), w->PoleNr(1).JakoTekst());
    QStringList wynik;
    for (qint64 id : kolejnosc)
        wynik.append(QString::number(id) + QLatin1Char('=') + znaki.value(id));
    return wynik;
}
