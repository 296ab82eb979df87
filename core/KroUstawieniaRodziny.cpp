/*
 * Keeps settings as rows of the config table, with reading, writing and deleting all behind one
 * check, Dostepna, which turns a missing or closed wrapper or a blank key into the default or into
 * no action.
 */
#include "core/KroUstawieniaRodziny.h"

#include "core/KroAscii.h"
#include "core/KroDb.h"

namespace {

bool Dostepna(TKroDb* db, const QString& klucz)
{
    return db && db->Otwarta() && !Pusty(klucz);
}

} // namespace

const QList<TKluczRodziny>& TabelaKluczyRodziny()
{
    // CzytajUstawienieRodziny does not consult this table; an absent key gives the default its
    // caller passes.
    static const QList<TKluczRodziny> tabela = {
        {KluczeRodziny::OstrzezenieChmuryPominiete, QString()},
        {KluczeRodziny::MapyPodklad, QStringLiteral("osm")},
        {QStringLiteral("foto_dir.person.%d"), QString()},
        {KluczeRodziny::NastepnyKrokPominiete, QString()},
        {KluczeRodziny::NastepnyKrokWalidator, QString()},
        {KluczeRodziny::NastepnyKrokKopia, QString()},
        {KluczeRodziny::RodzinaJa, QStringLiteral("0")},
        {KluczeRodziny::DziennikAutoDni, QStringLiteral("0")},
    };
    return tabela;
}

QString CzytajUstawienieRodziny(TKroDb* db, const QString& klucz, const QString& domyslna)
{
    if (!Dostepna(db, klucz))
        return domyslna;
    // Counted first because the text alone cannot tell an absent row, which gives domyslna, from a
    // row holding NULL or "", which gives "".
    if (db->LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM config WHERE key = ?"), {ParamTekst(klucz)}) == 0)
        return domyslna;
    return db->TekstZ(QStringLiteral("SELECT COALESCE(value, '') FROM config WHERE key = ?"), {ParamTekst(klucz)});
}

void ZapiszUstawienieRodziny(TKroDb* db, const QString& klucz, const QString& wartosc)
{
    if (!Dostepna(db, klucz))
        return;
    if (Pusty(wartosc)) {
        UsunUstawienieRodziny(db, klucz);
        return;
    }
    // ON CONFLICT(key) needs a primary key or unique index on config.key; datetime('now') is UTC.
    db->WykonajZ(QStringLiteral("INSERT INTO config(key, value, updated_at) VALUES (?, ?, datetime('now')) "
                                "ON CONFLICT(key) DO UPDATE SET value = excluded.value, updated_at = datetime('now')"),
        {ParamTekst(klucz), ParamTekst(wartosc)});
}

void UsunUstawienieRodziny(TKroDb* db, const QString& klucz)
{
    if (!Dostepna(db, klucz))
        return;
    db->WykonajZ(QStringLiteral("DELETE FROM config WHERE key = ?"), {ParamTekst(klucz)});
}

QString KluczKataloguZdjec(qint64 osobaId)
{
    // The table of keys spells this pattern with %d, so the two texts have to change together.
    return QStringLiteral("foto_dir.person.%1").arg(osobaId);
}
