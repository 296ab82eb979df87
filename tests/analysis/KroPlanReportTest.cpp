// The research plan report's rows on a current family.
#include "analysis/KroPlanReport.h"

#include "core/KroPlans.h"
#include "tests/RodzinaTestowa.h"

#include <QDate>
#include <QRegularExpression>

namespace {

// Plans and places are saved through the program's own functions, and the report's rows are turned
// into strings so that a whole report can be compared in one assertion.
class KroPlanReport : public TRodzinaTestu {
protected:
    // The type is left at the default of TMiejsceInfo, which is why the headings expected below
    // end with "(archiwum)".
    qint64 Miejsce(const QString& nazwa, const QString& adres = {}, const QString& kontakt = {},
        const QString& www = {})
    {
        TMiejsceInfo m;
        m.Nazwa = nazwa;
        m.Adres = adres;
        m.Kontakt = kontakt;
        m.Www = www;
        return ZapiszMiejscePoszukiwan(db_, m);
    }
    qint64 Plan(const QString& tytul, qint64 miejsce = 0, qint64 osoba = 0, int priorytet = 0, bool zrobione = false,
        const QString& termin = {}, const QString& tresc = {}, const QString& wynik = {})
    {
        TPlanInfo p;
        p.CelTyp = osoba > 0 ? "person" : "general";
        p.CelId = osoba;
        p.Tytul = tytul;
        p.MiejsceId = miejsce;
        p.Priorytet = priorytet;
        p.Zrobione = zrobione;
        p.Termin = termin;
        p.Tresc = tresc;
        p.Wynik = wynik;
        return ZapiszPlan(db_, p);
    }
    // Puts the kind of a row before its text. In the reports below 0 is the title, 1 the date
    // line, 2 a place, 3 its details, 4 a plan, 5 text under it and 6 a gap.
    static QStringList Wiersze(const TWierszeRaportu& w)
    {
        QStringList t;
        for (const TWierszRaportu& r : w)
            t << QString::number(r.Rodzaj) + ":" + r.Tekst;
        return t;
    }
    static QString Dzis() { return QDate::currentDate().toString("dd.MM.yyyy"); }
};

TEST_F(KroPlanReport, BezPlanow)
{
    // With no plans the header and its count of 0 still come, followed by a sentence instead of
    // groups.
    EXPECT_EQ(Wiersze(ZbudujRaportPlanow(db_, false)),
        QStringList({"0:Plan poszukiwań genealogicznych", "1:Sporządzono " + Dzis() + "   -   pozycji: 0", "6:",
            "5:Brak zapisanych planów poszukiwań."}));
}

TEST_F(KroPlanReport, GrupyMiejscIPlanyBezMiejsca)
{
    const qint64 jan = Osoba("Jan", "Kowal", "M");
    const qint64 a = Miejsce("AP Lublin", "ul. Jezuicka 13", "", "https://lublin.ap.gov.pl");
    const qint64 b = Miejsce("Biblioteka");
    // A done plan prints its finding, trimmed of the outer spaces, after "Ustalono:".
    Plan("Akt urodzenia", a, jan, 1, true, "2027", "", " Znaleziony w księdze 12. ");
    // For an open plan the working notes are left out. Its description is split into rows, with
    // the double space reduced to one and the blank line dropped.
    Plan("Księga zgonów", a, 0, 0, false, "", "linia jeden  dwa\n\nlinia trzy", "notatki robocze");
    Plan("Gazeta", b);
    Plan("Bez miejsca");
    EXPECT_EQ(Wiersze(ZbudujRaportPlanow(db_, true)),
        QStringList({"0:Plan poszukiwań genealogicznych", "1:Sporządzono " + Dzis() + "   -   pozycji: 4",
            "2:AP Lublin   (archiwum)", "3:adres: ul. Jezuicka 13", "3:https://lublin.ap.gov.pl",
            "4:[zrobione] Akt urodzenia   [Jan Kowal]   (ważny)   termin: 2027", "5:Ustalono: Znaleziony w księdze 12.",
            "4:Księga zgonów", "5:linia jeden dwa", "5:linia trzy", "6:", "2:Biblioteka   (archiwum)", "4:Gazeta",
            "6:", "2:Bez wskazanego miejsca", "4:Bez miejsca"}));
    // Open plans only: the done one and its finding are left out.
    EXPECT_FALSE(Wiersze(ZbudujRaportPlanow(db_, false)).join("\n").contains("zrobione"));
}

TEST_F(KroPlanReport, DwaMiejscaJednejNazwyMajaPoNaglowku)
{
    // The names differ only in case and the contact belongs to one of them, so merging them would
    // put the number under the wrong place.
    const qint64 a = Miejsce("Parafia");
    const qint64 b = Miejsce("parafia", "", "tel. 81 532");
    // Saved in the order a1, b1, a2, so the report has to gather each place's plans itself.
    Plan("a1", a, 0, 0);
    Plan("b1", b, 0, 2);
    Plan("a2", a, 0, 1);
    const QStringList w = Wiersze(ZbudujRaportPlanow(db_, false));
    EXPECT_EQ(w.filter(QRegularExpression("^2:")).size(), 2) << w.join("\n").toStdString();
    // Within a place the higher priority goes first, a2 with 1 before a1 with 0. Between places it
    // doesn't count: b1 has 2 and still comes in the second group. mid(2) skips the title and date
    // rows.
    EXPECT_EQ(w.mid(2),
        QStringList({"2:Parafia   (archiwum)", "4:a2   (ważny)", "4:a1", "6:", "2:parafia   (archiwum)",
            "3:kontakt: tel. 81 532", "4:b1   (pilny)"}));
}

} // namespace
