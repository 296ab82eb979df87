#include "places/KroMapy.h"

#include "app/KroNapisy.h"
#include "core/KroAscii.h"
#include "core/KroDb.h"
#include "core/KroQuery.h"
#include "core/KroZycie.h"
#include "persons/KroFormyOsoby.h"
#include "places/KroParafie.h"

namespace {

const TNapis rsBezNazwiska("kromapy.rsbeznazwiska", "(bez nazwiska)");
const TNapis rsTytulUrodzen("kromapy.rstytulurodzen", "Miejsca urodzenia");
const TNapis rsTytulUrodzenRodu("kromapy.rstytulurodzenrodu", "Miejsca urodzenia - ród %s");
const TNapis rsZyjacaUkryta("kromapy.rszyjacaukryta", "osoba żyjąca - dane ukryte");
const TNapis rsUrodzonyRok("kromapy.rsurodzonyrok", "%s (ur. %s)");
const TNapis rsPodtytulUrodzen("kromapy.rspodtytulurodzen", "Miejscowości na mapie: %d, urodzonych w nich osób: %d");
const TNapis rsUkrytychZyjacych("kromapy.rsukrytychzyjacych", ", w tym osób żyjących z ukrytymi danymi: %d");
const TNapis rsTytulWedrowek("kromapy.rstytulwedrowek", "Wędrówki - %s");
const TNapis rsPodtytulWedrowek("kromapy.rspodtytulwedrowek", "Przystanków na mapie: %d");
const TNapis rsTytulParafii("kromapy.rstytulparafii", "Parafie i urzędy - skąd pochodzą akty");
const TNapis rsPodtytulParafii("kromapy.rspodtytulparafii", "Miejscowości z aktami: %d");
const TNapis rsTytulZasiegu("kromapy.rstytulzasiegu", "Zasięg parafii %s");
const TNapis rsTytulZasieguRok("kromapy.rstytulzasiegurok", "Zasięg parafii %s w roku %d");
const TNapis rsSiedzibaParafii("kromapy.rssiedzibaparafii", "siedziba parafii");
const TNapis rsPodtytulZasiegu("kromapy.rspodtytulzasiegu", "Miejscowości na mapie: %d");

// A place text that holds more than blanks and line breaks.
const QString kMaMiejsce = QStringLiteral(
    "(e.place_id IS NOT NULL OR TRIM(COALESCE(e.place_text, ''), ' ' || char(9) || char(10) || char(13)) <> '')");
// The place's name, else the event's own place text.
const QString kNazwaMiejsca = QStringLiteral("COALESCE(p.name, e.place_text, '')");

// A point found or added for a row with coordinates, its count raised by
// ile and the line added when not empty.
void DodajDoPunktu(TMapa& mapa, qint64 id, const QString& nazwa, double szer, double dl, int ile, const QString& linia)
{
    TPunktMapy& p = mapa.Punkty[mapa.DodajPunkt(id, nazwa, szer, dl)];
    p.Liczba += ile;
    if (!linia.isEmpty())
        p.Wiersze.append(linia);
}

int SumaLiczb(const TMapa& mapa)
{
    int suma = 0;
    for (const TPunktMapy& p : mapa.Punkty)
        suma += p.Liczba;
    return suma;
}

// A place of the parish extent map: drawn when it has both coordinates.
void DodajMiejsceZasiegu(TKroDb& db, TMapa& mapa, qint64 id, const QString& nazwa, const QString& linia)
{
    auto w = db.Wiersze(QStringLiteral("SELECT lat, lon FROM place WHERE id = ?"), {ParamLiczba(id)});
    if (w->KoniecWierszy || w->PoleNr(0).CzyNull() || w->PoleNr(1).CzyNull()) {
        mapa.DodajBezWspolrzednych(nazwa);
        return;
    }
    DodajDoPunktu(mapa, id, nazwa, w->PoleNr(0).JakoUlamek(), w->PoleNr(1).JakoUlamek(), 1, linia);
}

} // namespace

int TMapa::DodajPunkt(qint64 idMiejsca, const QString& nazwa, double szer, double dl)
{
    if (Trasa) {
        if (!Punkty.isEmpty() && Punkty.last().IdMiejsca == idMiejsca)
            return int(Punkty.size()) - 1;
    } else {
        for (int i = 0; i < Punkty.size(); ++i)
            if (Punkty[i].IdMiejsca == idMiejsca)
                return i;
    }
    TPunktMapy p;
    p.IdMiejsca = idMiejsca;
    p.Nazwa = nazwa;
    p.Szer = szer;
    p.Dl = dl;
    Punkty.append(p);
    return int(Punkty.size()) - 1;
}

void TMapa::DodajBezWspolrzednych(const QString& nazwa)
{
    const QString n = Przytnij(nazwa);
    if (n.isEmpty())
        return;
    for (TMiejsceBezWspolrzednych& m : BezWspolrzednych)
        if (m.Nazwa.compare(n, Qt::CaseInsensitive) == 0) {
            ++m.Liczba;
            return;
        }
    BezWspolrzednych.append({n, 1});
}

QString SqlNazwyOsoby(const QString& wyrazenieOsoby)
{
    return QStringLiteral("COALESCE((SELECT TRIM(nm_pok.given1 || ' ' || COALESCE(nm_pok.surname, '')) "
                          "FROM person_name nm_pok WHERE nm_pok.id = ")
        + SqlNazwyDoPokazania(wyrazenieOsoby) + QStringLiteral("), ") + CytujSql(rsBezNazwiska) + QStringLiteral(")");
}

TMapa MapaUrodzen(TKroDb& db, const QString& nazwisko, bool ukryjZyjacych)
{
    TMapa mapa;
    const QString rod = Przytnij(nazwisko);
    QString sql = QStringLiteral("SELECT e.person_id, COALESCE(e.place_id, 0), ") + kNazwaMiejsca
        + QStringLiteral(", p.lat, p.lon, COALESCE(e.date_y, 0), ") + SqlNazwyOsoby(QStringLiteral("e.person_id"))
        + QStringLiteral(", CASE WHEN ") + WarunekZyjacych(QStringLiteral("e.person_id"))
        + QStringLiteral(" THEN 1 ELSE 0 END FROM v_zdarzenie e LEFT JOIN place p ON p.id = e.place_id "
                         "WHERE e.event_type = 'birth' AND e.person_id IS NOT NULL "
                         "AND COALESCE(e.fact_status, '') <> 'rejected'");
    TKroParamy parametry;
    if (rod.isEmpty())
        mapa.Tytul = rsTytulUrodzen;
    else {
        mapa.Tytul = Formatuj(rsTytulUrodzenRodu, {rod});
        sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM person_name n WHERE n.person_id = e.person_id "
                              "AND (n.surname = ? OR n.maiden = ?))");
        parametry = {ParamTekst(rod), ParamTekst(rod)};
    }
    sql += QStringLiteral(" ORDER BY COALESCE(e.date_y, 0), e.id");
    int ukrytych = 0;
    for (auto w = db.Wiersze(sql, parametry); !w->KoniecWierszy; w->Dalej()) {
        const QString miejsce = w->PoleNr(2).JakoTekst();
        if (w->PoleNr(3).CzyNull() || w->PoleNr(4).CzyNull()) {
            mapa.DodajBezWspolrzednych(miejsce);
            continue;
        }
        QString linia;
        const int rok = w->PoleNr(5).JakoLiczba();
        if (ukryjZyjacych && w->PoleNr(7).JakoLiczba() == 1) {
            linia = rsZyjacaUkryta;
            ++ukrytych;
        } else {
            linia = w->PoleNr(6).JakoTekst();
            if (rok >= 1)
                linia = Formatuj(rsUrodzonyRok, {linia, QString::number(rok)});
        }
        DodajDoPunktu(
            mapa, w->PoleNr(1).JakoLiczba64(), miejsce, w->PoleNr(3).JakoUlamek(), w->PoleNr(4).JakoUlamek(), 1, linia);
    }
    mapa.Podtytul = Formatuj(rsPodtytulUrodzen, {int(mapa.Punkty.size()), SumaLiczb(mapa)});
    if (ukrytych > 0)
        mapa.Podtytul += Formatuj(rsUkrytychZyjacych, {ukrytych});
    return mapa;
}

TMapa MapaWedrowek(TKroDb& db, qint64 idOsoby)
{
    TMapa mapa;
    mapa.Trasa = true;
    mapa.Tytul = Formatuj(rsTytulWedrowek,
        {db.TekstZ(QStringLiteral("SELECT ") + SqlNazwyOsoby(QStringLiteral("?")), {ParamLiczba(idOsoby)})});
    const QString sql = QStringLiteral("SELECT e.event_type, COALESCE(e.place_id, 0), ") + kNazwaMiejsca
        + QStringLiteral(", p.lat, p.lon, COALESCE(e.date_y, 0), COALESCE(e.date_y2, 0), "
                         "COALESCE(e.description, '') FROM v_zdarzenie e LEFT JOIN place p ON p.id = e.place_id "
                         "WHERE (e.person_id = ? OR e.union_id IN "
                         "(SELECT union_id FROM union_partner WHERE person_id = ?)) "
                         "AND COALESCE(e.fact_status, '') <> 'rejected' AND ")
        + kMaMiejsce + QStringLiteral(" ORDER BY COALESCE(e.date_sort, 99999999), e.id");
    for (auto w = db.Wiersze(sql, {ParamLiczba(idOsoby), ParamLiczba(idOsoby)}); !w->KoniecWierszy; w->Dalej()) {
        const QString miejsce = w->PoleNr(2).JakoTekst();
        if (w->PoleNr(3).CzyNull() || w->PoleNr(4).CzyNull()) {
            mapa.DodajBezWspolrzednych(miejsce);
            continue;
        }
        const QString etykieta = EtykietaZdarzenia(w->PoleNr(0).JakoTekst());
        QString linia = etykieta;
        const int rok = w->PoleNr(5).JakoLiczba();
        const int rok2 = w->PoleNr(6).JakoLiczba();
        if (rok > 0) {
            linia = QString::number(rok);
            if (rok2 > 0)
                linia += QLatin1Char('-') + QString::number(rok2);
            linia += QStringLiteral(": ") + etykieta;
        }
        const QString opis = Przytnij(w->PoleNr(7).JakoTekst());
        if (!opis.isEmpty())
            linia += QStringLiteral(": ") + opis;
        DodajDoPunktu(
            mapa, w->PoleNr(1).JakoLiczba64(), miejsce, w->PoleNr(3).JakoUlamek(), w->PoleNr(4).JakoUlamek(), 1, linia);
    }
    mapa.Podtytul = Formatuj(rsPodtytulWedrowek, {int(mapa.Punkty.size())});
    return mapa;
}

TMapa MapaParafii(TKroDb& db)
{
    TMapa mapa;
    mapa.Tytul = rsTytulParafii;
    const QString sql = QStringLiteral("SELECT COALESCE(e.place_id, 0) AS pid, ") + kNazwaMiejsca
        + QStringLiteral(" AS pnazwa, p.lat, p.lon, e.event_type, COUNT(DISTINCT c.id), "
                         "COALESCE(GROUP_CONCAT(DISTINCT s.title), '') "
                         "FROM citation c JOIN event e ON c.target_type = 'event' AND e.id = c.target_id "
                         "LEFT JOIN place p ON p.id = e.place_id LEFT JOIN source s ON s.id = c.source_id WHERE ")
        + kMaMiejsce
        + QStringLiteral(" AND COALESCE(c.act_no, c.page, c.transcription) <> '' "
                         "GROUP BY pid, pnazwa, e.event_type ORDER BY pnazwa, pid, e.event_type");
    for (auto w = db.Wiersze(sql); !w->KoniecWierszy; w->Dalej()) {
        const QString miejsce = w->PoleNr(1).JakoTekst();
        if (w->PoleNr(2).CzyNull() || w->PoleNr(3).CzyNull()) {
            mapa.DodajBezWspolrzednych(miejsce);
            continue;
        }
        const int ile = w->PoleNr(5).JakoLiczba();
        const QString linia = QStringLiteral("%1: %2 - %3")
                                  .arg(EtykietaZdarzenia(w->PoleNr(4).JakoTekst()))
                                  .arg(ile)
                                  .arg(w->PoleNr(6).JakoTekst());
        DodajDoPunktu(mapa, w->PoleNr(0).JakoLiczba64(), miejsce, w->PoleNr(2).JakoUlamek(), w->PoleNr(3).JakoUlamek(),
            ile, linia);
    }
    mapa.Podtytul = Formatuj(rsPodtytulParafii, {int(mapa.Punkty.size())});
    return mapa;
}

TMapa MapaZasieguParafii(TKroDb& db, qint64 idParafii, qint32 rok)
{
    TMapa mapa;
    const TParafia karta = CzytajParafie(db, idParafii);
    mapa.Tytul = rok < 1 ? Formatuj(rsTytulZasiegu, {karta.Nazwa}) : Formatuj(rsTytulZasieguRok, {karta.Nazwa, rok});
    if (karta.IdSiedziby > 0)
        DodajMiejsceZasiegu(db, mapa, karta.IdSiedziby, karta.NazwaSiedziby, rsSiedzibaParafii);
    if (karta.Id > 0)
        for (const TZasieg& z : ZasiegiParafii(db, idParafii)) {
            if (rok > 0 && ((z.RokOd > 0 && rok < z.RokOd) || (z.RokDo > 0 && rok > z.RokDo)))
                continue;
            DodajMiejsceZasiegu(db, mapa, z.IdMiejsca, z.NazwaMiejsca, OpisLatZasiegu(z));
        }
    mapa.Podtytul = Formatuj(rsPodtytulZasiegu, {int(mapa.Punkty.size())});
    return mapa;
}
