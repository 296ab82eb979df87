/*
 * Runs a modal choice of one person and hands back an id. WybierzOsobe builds the dialog, sets the
 * title, fills the list through Wypelnij and returns Wybrana on acceptance, otherwise 0. Wypelnij
 * leaves out the ids in Wykluczone, so that set has to be complete before the first fill. Wybrana
 * is set on two paths, from the current row in BtnOkClick or from the person editor in NowaOsoba,
 * and both then accept the dialog.
 */
#include "persons/KroPersonPickForm.h"

#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "core/KroDb.h"
#include "core/KroUnions.h"
#include "persons/KroPersonForm.h"
#include "persons/KroSurnames.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const TNapis rsSzukaj("kropersonpickform.rsszukaj", "Szukaj:");
const TNapis rsZnaleziono("kropersonpickform.rsznaleziono", "Znaleziono: %d");
const TNapis rsNowa("kropersonpickform.rsnowa", "&Nowa osoba...");
// The son and daughter buttons show side by side, so they have different mnemonic letters, s and
// ć. The other roles show at most one new-person button and can share N.
const TNapis rsNowaSyn("kropersonpickform.rsnowasyn", "Nowa osoba - &syn...");
const TNapis rsNowaOjciec("kropersonpickform.rsnowaojciec", "&Nowa osoba - ojciec...");
const TNapis rsNowaMatka("kropersonpickform.rsnowamatka", "&Nowa osoba - matka...");
const TNapis rsNowaPartner("kropersonpickform.rsnowapartner", "&Nowa osoba - partner...");
const TNapis rsNowaPartnerka("kropersonpickform.rsnowapartnerka", "&Nowa osoba - partnerka...");
const TNapis rsNowaCorka("kropersonpickform.rsnowacorka", "Nowa osoba - &córka...");
const TNapis rsWybierz("kropersonpickform.rswybierz", "&Wybierz");
const TNapis rsAnuluj("kropersonpickform.rsanuluj", "&Anuluj");
const TNapis rsOsoby("kropersonpickform.rsosoby", "Osoby");
const TNapis rsWskazOsobe("kropersonpickform.rswskazosobe", "Wskaż osobę na liście albo załóż nową.");
const TNapis rsOsobaNr("kropersonpickform.rsosobanr", "osoba #%d");
const TNapis rsUr("kropersonpickform.rsur", "ur. %s");
const TNapis rsZm("kropersonpickform.rszm", "zm. %s");
const TNapis rsUrZm("kropersonpickform.rsurzm", "%s, %s");
const TNapis rsZDatami("kropersonpickform.rszdatami", "%s   (%s)");
const TNapis rsBezEdytora(
    "kropersonpickform.rsbezedytora", "Nowej osoby nie da się założyć z tego okna w tej wersji programu.");

// The sex a new person of the role gets; empty: not preset.
QString PlecRoli(int rola)
{
    // A child gives M because BtnNowa is then the son button; the daughter button passes F itself
    // and does not come through here.
    switch (rola) {
    case rwDziecko:
    case rwOjciec:
    case rwPartner:
        return QStringLiteral("M");
    case rwMatka:
    case rwPartnerka:
        return QStringLiteral("F");
    default:
        return QString();
    }
}

QString NapisNowej(int rola)
{
    switch (rola) {
    case rwDziecko:
        return rsNowaSyn;
    case rwOjciec:
        return rsNowaOjciec;
    case rwMatka:
        return rsNowaMatka;
    case rwPartner:
        return rsNowaPartner;
    case rwPartnerka:
        return rsNowaPartnerka;
    default:
        return rsNowa;
    }
}

} // namespace

TFormWybierzOsobe::TFormWybierzOsobe(
    TKroDb& db, qint64 wykluczona, const QString& nazwisko, int rola, QWidget* wlasciciel)
    : QDialog(wlasciciel)
    , Db(db)
    , Wykluczona(wykluczona)
    , Nazwisko(nazwisko)
    , Rola(rola >= rwZwykla && rola <= rwTylkoWybor ? rola : rwZwykla)
{
    if (wykluczona > 0)
        Wykluczone.insert(wykluczona);
    if (Rola == rwDziecko && wykluczona > 0) {
        // A child of the person is none of the couples' partners nor an
        // ancestor of one.
        QList<qint64> rodzice {wykluczona};
        // A relationship without a partner id above 0 adds nobody. For parent 7 with partner 9 the
        // list becomes 7, 9, and both lines of ancestors are ruled out together.
        for (const TZwiazekInfo& z : ZwiazkiOsoby(db, wykluczona))
            if (z.PartnerId > 0)
                rodzice << z.PartnerId;
        Wykluczone.unite(NieMogaBycDziecmi(db, rodzice));
    }
    LblSzukaj = new QLabel(rsSzukaj, this);
    EdtSzukaj = new QLineEdit(this);
    LblSzukaj->setBuddy(EdtSzukaj);
    LblIle = new QLabel(Formatuj(rsZnaleziono, {0}), this);
    LbOsoby = new QListWidget(this);
    LbOsoby->setUniformItemSizes(true);
    BtnNowa = new QPushButton(rsNowa, this);
    BtnNowaCorka = new QPushButton(rsNowaCorka, this);
    BtnOk = new QPushButton(rsWybierz, this);
    BtnAnuluj = new QPushButton(rsAnuluj, this);
    // Push buttons in a dialog are auto-default, so a focused one would take over Enter. Switching
    // that off here keeps Enter on BtnOk.
    for (QPushButton* b : {BtnNowa, BtnNowaCorka, BtnAnuluj})
        b->setAutoDefault(false);
    BtnOk->setDefault(true);
    for (QPushButton* b : {BtnNowa, BtnNowaCorka, BtnOk, BtnAnuluj})
        b->setMinimumSize(90, 28);

    auto* gora = new QHBoxLayout;
    gora->addWidget(LblSzukaj);
    gora->addWidget(EdtSzukaj, 1);
    gora->addWidget(LblIle);
    auto* dol = new QHBoxLayout;
    dol->addWidget(BtnNowa);
    dol->addWidget(BtnNowaCorka);
    dol->addStretch();
    dol->addWidget(BtnOk);
    dol->addWidget(BtnAnuluj);
    auto* uklad = new QVBoxLayout(this);
    uklad->addLayout(gora);
    uklad->addWidget(LbOsoby, 1);
    uklad->addLayout(dol);
    resize(620, 480);

    // The role's buttons, once before the first fill.
    BtnNowaCorka->setVisible(Rola == rwDziecko);
    BtnNowa->setVisible(Rola != rwTylkoWybor);
    BtnNowa->setText(NapisNowej(Rola));
    // The person editor is a hook that may be unset. The buttons then stay in view but disabled,
    // with the reason as a tooltip, and NowaOsoba tests the hook again before calling it.
    const bool edytor = static_cast<bool>(OknaOsoby().EdytujOsobe);
    for (QPushButton* b : {BtnNowa, BtnNowaCorka}) {
        b->setEnabled(edytor);
        if (!edytor)
            b->setToolTip(rsBezEdytora);
    }

    connect(EdtSzukaj, &QLineEdit::textChanged, this, &TFormWybierzOsobe::EdtSzukajChange);
    connect(LbOsoby, &QListWidget::itemDoubleClicked, this, &TFormWybierzOsobe::LbOsobyDblClick);
    connect(BtnOk, &QPushButton::clicked, this, &TFormWybierzOsobe::BtnOkClick);
    connect(BtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnNowa, &QPushButton::clicked, this, &TFormWybierzOsobe::BtnNowaClick);
    connect(BtnNowaCorka, &QPushButton::clicked, this, &TFormWybierzOsobe::BtnNowaCorkaClick);
}

QString TFormWybierzOsobe::TekstWiersza(const TOsobaWiersz& w)
{
    // Trimming drops the space left over when the surname or the given names are empty. With both
    // empty the row shows its number, such as "osoba #12".
    QString nazwa = (w.Nazwisko + QLatin1Char(' ') + w.Imiona).trimmed();
    if (nazwa.isEmpty())
        nazwa = Formatuj(rsOsobaNr, {w.Id});
    QString daty;
    if (!w.DataUrodzenia.isEmpty())
        daty = Formatuj(rsUr, {w.DataUrodzenia});
    // The birth text may be missing, so the comma form is used only when both are there: "Nowak
    // Jan   (ur. 1850, zm. 1910)", but "Nowak Jan   (zm. 1910)".
    if (!w.DataZgonu.isEmpty()) {
        const QString zgon = Formatuj(rsZm, {w.DataZgonu});
        daty = daty.isEmpty() ? zgon : Formatuj(rsUrZm, {daty, zgon});
    }
    return daty.isEmpty() ? nazwa : Formatuj(rsZDatami, {nazwa, daty});
}

void TFormWybierzOsobe::Wypelnij()
{
    // The search runs before the list is touched, so if it throws, the previous rows stay on
    // screen.
    Osoby = SzukajOsobZDatami(Db, EdtSzukaj->text());
    LbOsoby->setUpdatesEnabled(false);
    LbOsoby->clear();
    for (const TOsobaWiersz& w : Osoby) {
        if (Wykluczone.contains(w.Id))
            continue;
        auto* p = new QListWidgetItem(TekstWiersza(w), LbOsoby);
        // The id travels with the item because skipped persons make list rows and positions in
        // Osoby differ.
        p->setData(Qt::UserRole, w.Id);
    }
    LbOsoby->setUpdatesEnabled(true);
    // Counts the rows offered, not those found: 12 hits with 2 of them excluded show 10.
    LblIle->setText(Formatuj(rsZnaleziono, {LbOsoby->count()}));
    if (LbOsoby->count() > 0)
        LbOsoby->setCurrentRow(0);
}

void TFormWybierzOsobe::EdtSzukajChange()
{
    Bezpiecznie(
        this, [&] { Wypelnij(); }, windowTitle());
}

void TFormWybierzOsobe::BtnOkClick()
{
    Bezpiecznie(
        this,
        [&] {
            QListWidgetItem* p = LbOsoby->currentItem();
            // An item can be current without being selected, for instance after Ctrl+click on it,
            // and that does not count as a choice. An empty list has no current item and ends here
            // too.
            if (!p || !p->isSelected()) {
                Informacja(this, rsOsoby, rsWskazOsobe);
                return;
            }
            Wybrana = p->data(Qt::UserRole).toLongLong();
            accept();
        },
        windowTitle());
}

void TFormWybierzOsobe::LbOsobyDblClick()
{
    Bezpiecznie(
        this,
        [&] {
            if (LbOsoby->currentItem())
                BtnOkClick();
        },
        windowTitle());
}

void TFormWybierzOsobe::BtnNowaClick()
{
    Bezpiecznie(
        this, [&] { NowaOsoba(PlecRoli(Rola), false); }, windowTitle());
}

void TFormWybierzOsobe::BtnNowaCorkaClick()
{
    Bezpiecznie(
        this, [&] { NowaOsoba(QStringLiteral("F"), true); }, windowTitle());
}

void TFormWybierzOsobe::NowaOsoba(const QString& plec, bool corka)
{
    if (!OknaOsoby().EdytujOsobe)
        return;
    QString nazwisko = Nazwisko.trimmed();
    // A blank surname is left blank. For a woman the preset is turned first, so Kowalski reaches
    // the editor as Kowalska unless the family has its own daughter form saved.
    if (plec == QLatin1String("F") && !nazwisko.isEmpty())
        nazwisko = FormaZenskaNazwiska(&Db, nazwisko);
    // Only the daughter gets the surname as rodowe as well; for a mother or a female partner it
    // goes in empty.
    const QString rodowe = corka ? nazwisko : QString();
    const qint64 id = OknaOsoby().EdytujOsobe(Db, 0, nazwisko, rodowe, plec, this);
    // Without a positive id the picker stays open with Wybrana unchanged, so the user can still
    // choose from the list.
    if (id > 0) {
        Wybrana = id;
        accept();
    }
}

qint64 WybierzOsobe(
    TKroDb& db, const QString& tytul, qint64 wykluczona, const QString& nazwisko, int rola, QWidget* wlasciciel)
{
    TFormWybierzOsobe okno(db, wykluczona, nazwisko, rola, wlasciciel);
    okno.setWindowTitle(tytul);
    okno.Wypelnij();
    return okno.exec() == QDialog::Accepted ? okno.Wybrana : 0;
}

qint64 WybierzOsobe(TKroDb& db, const QString& tytul, const QSet<qint64>& wykluczone, const QString& nazwisko, int rola,
    QWidget* wlasciciel)
{
    TFormWybierzOsobe okno(db, 0, nazwisko, rola, wlasciciel);
    // The constructor got 0 as the excluded person, so it worked out no exclusions, even for
    // rwDziecko; the caller's set is the whole of them. Set after Wypelnij, it would take effect
    // only at the next change of the search text.
    okno.Wykluczone = wykluczone;
    okno.setWindowTitle(tytul);
    okno.Wypelnij();
    return okno.exec() == QDialog::Accepted ? okno.Wybrana : 0;
}
