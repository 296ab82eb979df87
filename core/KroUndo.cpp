/*
 * Wraps the journal's batch functions for imports: a numeric kind becomes a stored code, a batch
 * is opened, closed or dropped, and a finished one can be found, summed up and undone.
 * TPartiaImportu carries the batch id from its constructor to Zakoncz or Porzuc, and a positive
 * wpis_ is what tells its destructor that the batch is still pending. The queries here only read
 * undo_batch and undo_row; changes go through the entry functions.
 */
#include "core/KroUndo.h"

#include "app/KroNapisy.h"
#include "core/KroDb.h"
#include "core/KroDziennik.h"

namespace {

const TNapis rsUndoRodzinaZamknieta("kroundo.rsundorodzinazamknieta", "Rodzina nie jest otwarta.");
const TNapis rsUndoNicDoCofniecia("kroundo.rsundonicdocofniecia", "Nie ma czego cofać.");
const TNapis rsUndoImportCofniety("kroundo.rsundoimportcofniety", "import cofnięty");
const TNapis rsUndoZlyRodzaj("kroundo.rsundozlyrodzaj", "Nieznany rodzaj importu: %d");

// Positions must match TRodzajImportu, since KodRodzajuImportu indexes with the enum value:
// riOsoba is 2 and gives "osoba". The same list limits the kinds in OstatniImportDoCofniecia.
const QStringList kKodyImportu
    = {QStringLiteral("gedcom"), QStringLiteral("lintar"), QStringLiteral("osoba"), QStringLiteral("plik_caly")};

void WymagajOtwartej(TKroDb& db)
{
    if (!db.Otwarta())
        throw EKroUndo(rsUndoRodzinaZamknieta);
}

} // namespace

QString KodRodzajuImportu(qint32 rodzaj)
{
    if (rodzaj < 0 || rodzaj >= kKodyImportu.size())
        throw EKroUndo(Formatuj(rsUndoZlyRodzaj, {rodzaj}));
    return kKodyImportu.at(rodzaj);
}

qint64 ZacznijImport(TKroDb& db, qint32 rodzaj, const QString& etykieta, const QString& plik)
{
    WymagajOtwartej(db);
    return ZacznijWpisImportu(db, KodRodzajuImportu(rodzaj), etykieta, plik);
}

void ZakonczImport(TKroDb& db, qint64 wpisId, const QString& podsumowanie)
{
    ZakonczWpisImportu(db, wpisId, podsumowanie);
}

void PorzucImport(TKroDb& db, qint64 wpisId)
{
    UsunWpis(db, wpisId);
}

TPartiaImportu::TPartiaImportu(TKroDb& db, qint32 rodzaj, const QString& etykieta, const QString& plik)
    : db_(db)
    , wpis_(ZacznijImport(db, rodzaj, etykieta, plik))
{
}

TPartiaImportu::~TPartiaImportu()
{
    if (wpis_ <= 0 || !db_.Otwarta())
        return;
    // An exception leaving a destructor during unwinding would end the program, so none may get
    // out of this block.
    try {
        Porzuc();
    } catch (...) {
        // Left "w toku", the batch is closed as interrupted at the next opening.
    }
}

void TPartiaImportu::Zakoncz(const QString& podsumowanie)
{
    const qint64 wpis = wpis_;
    ZakonczImport(db_, wpis, podsumowanie);
    // Cleared only after the close has succeeded; if it throws, the id stays and the destructor
    // still drops the batch.
    wpis_ = 0;
}

void TPartiaImportu::Porzuc()
{
    const qint64 wpis = wpis_;
    // Cleared before the call, so that the destructor does not repeat a drop that failed.
    wpis_ = 0;
    PorzucImport(db_, wpis);
}

qint64 OstatniImportDoCofniecia(TKroDb& db)
{
    if (!db.Otwarta())
        return 0;
    QStringList kody;
    for (const QString& k : kKodyImportu)
        kody.append(CytujSql(k));
    // COALESCE turns the NULL that MAX gives over no rows into 0, the "none" of this function.
    return db.LiczbaZ(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM undo_batch WHERE status = ? AND kind IN (")
            + kody.join(QStringLiteral(", ")) + QLatin1Char(')'),
        {ParamTekst(QString::fromLatin1(kStatusGotowy))});
}

TOpisImportu OpiszImport(TKroDb& db, qint64 wpisId)
{
    TOpisImportu o;
    o.Id = wpisId;
    if (wpisId <= 0 || !db.Otwarta())
        return o;
    const TKroParamy p = {ParamLiczba(wpisId)};
    o.Rodzaj = db.TekstZ(QStringLiteral("SELECT kind FROM undo_batch WHERE id = ?"), p);
    o.Etykieta = db.TekstZ(QStringLiteral("SELECT label FROM undo_batch WHERE id = ?"), p);
    o.PlikZrodlowy = db.TekstZ(QStringLiteral("SELECT COALESCE(src_file, '') FROM undo_batch WHERE id = ?"), p);
    o.Rozpoczeto
        = db.TekstZ(QStringLiteral("SELECT datetime(started_at, 'localtime') FROM undo_batch WHERE id = ?"), p);
    // Table by table, each count a range of the journal's index on
    // (batch_id, tab, kind, row_id).
    for (const QString& tab : TabeleWpisu(db, wpisId)) {
        const TKroParamy pt = {ParamLiczba(wpisId), ParamTekst(tab)};
        const auto ile = [&](const char* rodzaj) {
            return db.LiczbaZ(
                QStringLiteral("SELECT COUNT(*) FROM undo_row WHERE batch_id = ? AND tab = ? AND kind = ?"),
                PolaczParamy(pt, {ParamTekst(QLatin1String(rodzaj))}));
        };
        // With 3 inserted persons and 5 inserted events, NoweOsoby is 3, NoweZdarzenia 5 and
        // Wstawione 8; other tables add to the totals only.
        const qint64 wstawione = ile("I");
        if (tab == QLatin1String("person"))
            o.NoweOsoby = wstawione;
        else if (tab == QLatin1String("event"))
            o.NoweZdarzenia = wstawione;
        else if (tab == QLatin1String("union_rec"))
            o.NoweZwiazki = wstawione;
        o.Wstawione += wstawione;
        // A row may be journaled as updated more than once: updates of rows 4, 4 and 9 count as 2.
        o.Zmienione += db.LiczbaZ(QStringLiteral("SELECT COUNT(DISTINCT row_id) FROM undo_row "
                                                 "WHERE batch_id = ? AND tab = ? AND kind = 'U'"),
            pt);
        o.Usuniete += ile("D");
    }
    return o;
}

void CofnijImport(TKroDb& db, qint64 wpisId, QStringList* log)
{
    WymagajOtwartej(db);
    if (wpisId < 1)
        throw EKroUndo(rsUndoNicDoCofniecia);
    CofnijWpis(db, wpisId, log);
    // Reached only when CofnijWpis has not thrown, so the log does not report an undo that failed.
    if (log)
        log->append(rsUndoImportCofniety.Tekst());
}
