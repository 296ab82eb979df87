/*
 * Shows one hint at a time in a cream-coloured frame, with its title, text, optional step-by-step
 * recipe and buttons. UstawKroki receives the list and PokazKrok copies the current hint into the
 * widgets and into unwrapped text fields. UlozPanel then wraps those texts to the current width,
 * places the child widgets by hand and derives the panel's height. A change of width comes in
 * through resizeEvent and repeats only the layout. The panel changes no data itself: its buttons
 * emit signals carrying the hint, and a new list is expected back through UstawKroki.
 */
#include "analysis/KroNastepnyKrokPanel.h"

#include "app/KroNapisy.h"
#include "app/KroTypografia.h"

#include <QColor>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>

namespace {
const TNapis rsNastepnykrok("kronastepnykrokpanel.rsnastepnykrok", "NASTĘPNY KROK");
const TNapis rsSzczegolyhint(
    "kronastepnykrokpanel.rsszczegolyhint", "Dokładnie, krok po kroku: który przycisk, które pole");
const TNapis rsDalej("kronastepnykrokpanel.rsdalej", "Dalej »");
const TNapis rsDalejhint("kronastepnykrokpanel.rsdalejhint", "Następna podpowiedź");
const TNapis rsPomin("kronastepnykrokpanel.rspomin", "Pomiń");
const TNapis rsPominhint("kronastepnykrokpanel.rspominhint", "Nie pokazuj więcej tej podpowiedzi w tej rodzinie");
const TNapis rsUkryjhint(
    "kronastepnykrokpanel.rsukryjhint", "Ukryj panel. Wróci przez Pomoc → Panel „Następny krok\".");
// PokazKrok fills in the hint's position first and the total second, so a translation has to keep
// that order.
const TNapis rsLicznik("kronastepnykrokpanel.rslicznik", "%d z %d");
const TNapis rsPrzypomnij("kronastepnykrokpanel.rsprzypomnij", "Przypomnij za 30 dni");
const TNapis rsNadzis("kronastepnykrokpanel.rsnadzis", "Na dziś to wszystko");
const TNapis rsBrakpodpowiedzi("kronastepnykrokpanel.rsbrakpodpowiedzi",
    "Program nie ma teraz żadnej podpowiedzi. Nowe pojawią się same, gdy przybędzie osób, źródeł albo "
    "miejsc.");
const TNapis rsPrzywroc("kronastepnykrokpanel.rsprzywroc", "Przywróć pominięte (%d)");
const TNapis rsPrzywrochint("kronastepnykrokpanel.rsprzywrochint", "Pokaż znowu podpowiedzi, które zostały pominięte");
const TNapis rsUkryjszczegoly("kronastepnykrokpanel.rsukryjszczegoly", "Ukryj szczegóły ▲");
const TNapis rsSzczegoly("kronastepnykrokpanel.rsszczegoly", "Szczegóły... ▼");

const QColor kTlo(0xFA, 0xF6, 0xEE);
const QColor kNaglowek(0xAF, 0x97, 0x78);
const QColor kSzary(0x64, 0x64, 0x64);

// A distance of the design. Qt's device-independent pixels already are the
// 96-dpi pixels the design is drawn in, scaled by Qt to the screen.
constexpr int S(int n)
{
    return n;
}

// Works on a copy of the widget's palette, so its other colour roles stay as they were.
void UstawKolor(QWidget* w, QPalette::ColorRole rola, const QColor& kolor)
{
    QPalette p = w->palette();
    p.setColor(rola, kolor);
    w->setPalette(p);
}

// A line of the text in the font, as high as its letters with accents
// and descenders, one line apart.
int WysokoscLinii(const QFont& czcionka)
{
    const QFontMetrics m(czcionka);
    // The taller of the two measures wins: with a line spacing of 16 and a glyph box of 19, a line
    // counts as 19 pixels.
    return qMax(m.lineSpacing(), m.boundingRect(QStringLiteral("Ąg")).height());
}
} // namespace

TPanelNastepnyKrok::TPanelNastepnyKrok(QWidget* wlasciciel)
    : QFrame(wlasciciel)
{
    setObjectName(QStringLiteral("PanelNastepnyKrok"));
    setFrameShape(QFrame::NoFrame);
    // A child widget doesn't paint its Window colour by itself; without this the background colour
    // set next would not show.
    setAutoFillBackground(true);
    UstawKolor(this, QPalette::Window, kTlo);
    // Only a starting height: UlozPanel replaces it as soon as the panel is wide enough to lay
    // out.
    setFixedHeight(150);

    auto nowaEtykieta = [this](const QString& nazwa) {
        auto* l = new QLabel(this);
        l->setObjectName(nazwa);
        QFont f = l->font();
        f.setFamily(CzcionkaTekstu());
        l->setFont(f);
        return l;
    };
    auto pismo = [](QLabel* l, int punkty, bool gruby) {
        QFont f = l->font();
        // A size of zero or less keeps the label's own point size and changes only the weight.
        if (punkty > 0)
            f.setPointSize(punkty);
        f.setBold(gruby);
        l->setFont(f);
    };
    LblNaglowek = nowaEtykieta(QStringLiteral("LblNaglowek"));
    LblNaglowek->setText(rsNastepnykrok);
    pismo(LblNaglowek, 8, true);
    UstawKolor(LblNaglowek, QPalette::WindowText, kNaglowek);
    LblLicznik = nowaEtykieta(QStringLiteral("LblLicznik"));
    pismo(LblLicznik, 8, false);
    UstawKolor(LblLicznik, QPalette::WindowText, kSzary);
    LblTytul = nowaEtykieta(QStringLiteral("LblTytul"));
    pismo(LblTytul, 11, true);
    LblTekst = nowaEtykieta(QStringLiteral("LblTekst"));
    LblTekst->setWordWrap(true);
    UstawKolor(LblTekst, QPalette::WindowText, kSzary);

    LblSzczegoly = nowaEtykieta(QStringLiteral("LblSzczegoly"));
    UstawKolor(LblSzczegoly, QPalette::WindowText, palette().color(QPalette::Link));
    {
        QFont f = LblSzczegoly->font();
        f.setUnderline(true);
        LblSzczegoly->setFont(f);
    }
    LblSzczegoly->setCursor(Qt::PointingHandCursor);
    LblSzczegoly->setToolTip(rsSzczegolyhint);
    // QLabel has no clicked signal, so eventFilter watches this label for the mouse release.
    LblSzczegoly->installEventFilter(this);

    MemPrzepis = new QPlainTextEdit(this);
    MemPrzepis->setObjectName(QStringLiteral("MemPrzepis"));
    MemPrzepis->setReadOnly(true);
    // UlozPanel inserts the line breaks itself and computes the box's height from their number;
    // wrapping by the widget as well would make that count wrong.
    MemPrzepis->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemPrzepis->setFrameShape(QFrame::NoFrame);
    MemPrzepis->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MemPrzepis->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MemPrzepis->document()->setDocumentMargin(S(4));
    UstawKolor(MemPrzepis, QPalette::Base, kTlo);
    {
        QFont f = MemPrzepis->font();
        f.setFamily(CzcionkaTekstu());
        MemPrzepis->setFont(f);
    }
    // A click gives the box focus, for instance to select text, while the Tab key passes over it.
    MemPrzepis->setFocusPolicy(Qt::ClickFocus);
    MemPrzepis->hide();

    auto nowyPrzycisk = [this](const QString& tekst, const QString& nazwa) {
        auto* b = new QPushButton(tekst, this);
        b->setObjectName(nazwa);
        // Inside a dialog an auto-default button would react to Enter; these act only when pressed
        // themselves.
        b->setAutoDefault(false);
        b->setFixedHeight(S(25));
        return b;
    };
    BtnAkcja = nowyPrzycisk(QString(), QStringLiteral("BtnAkcja"));
    connect(BtnAkcja, &QPushButton::clicked, this, &TPanelNastepnyKrok::BtnAkcjaClick);
    BtnDalej = nowyPrzycisk(rsDalej, QStringLiteral("BtnDalej"));
    BtnDalej->setToolTip(rsDalejhint);
    connect(BtnDalej, &QPushButton::clicked, this, &TPanelNastepnyKrok::BtnDalejClick);
    BtnPomin = nowyPrzycisk(rsPomin, QStringLiteral("BtnPomin"));
    BtnPomin->setToolTip(rsPominhint);
    connect(BtnPomin, &QPushButton::clicked, this, &TPanelNastepnyKrok::BtnPominClick);
    BtnZamknij = nowyPrzycisk(QStringLiteral("×"), QStringLiteral("BtnZamknij"));
    connect(BtnZamknij, &QPushButton::clicked, this, &TPanelNastepnyKrok::OnUkryj);
    // Has to follow nowyPrzycisk, which fixes the height at 25; this narrows the close button to
    // 24 by 22.
    BtnZamknij->setFixedSize(S(24), S(22));
    BtnZamknij->setToolTip(rsUkryjhint);

    // The list is still empty here, so the panel starts in its "nothing to do" state until the
    // first UstawKroki.
    PokazKrok();
}

void TPanelNastepnyKrok::UstawKroki(const TKroki& kroki, qint32 pominiete)
{
    // The current hint is remembered by key, because its position may differ in the new list. If
    // the user is at hint 3 and an earlier one disappears, the same hint stays on screen as number
    // 2. When the key is gone, as after a skip, or was empty, the panel returns to the first hint.
    QString klucz;
    if (indeks_ >= 0 && indeks_ < kroki_.size())
        klucz = kroki_.at(indeks_).Klucz;
    kroki_ = kroki;
    pominiete_ = pominiete;
    indeks_ = 0;
    if (!klucz.isEmpty())
        for (int i = 0; i < kroki_.size(); ++i)
            if (kroki_.at(i).Klucz == klucz) {
                indeks_ = i;
                break;
            }
    PokazKrok();
}

bool TPanelNastepnyKrok::Aktualny(TKrok& krok) const
{
    // Also covers the empty list, where index 0 is already out of range; krok is then reset to
    // defaults, so no old hint remains in it.
    if (indeks_ < 0 || indeks_ >= kroki_.size()) {
        krok = TKrok();
        return false;
    }
    krok = kroki_.at(indeks_);
    return true;
}

void TPanelNastepnyKrok::PokazKrok()
{
    TKrok krok;
    if (Aktualny(krok)) {
        // The full text is kept apart from the label, which later holds a wrapped version; each
        // layout wraps from this one, so old line breaks vanish when the panel widens.
        tytul_ = krok.Tytul;
        LblTytul->setText(tytul_);
        tekst_ = krok.Opis;
        przepis_ = krok.Instrukcja;
        LblLicznik->setText(Formatuj(rsLicznik, {indeks_ + 1, kroki_.size()}));
        BtnAkcja->setText(krok.Przycisk);
        BtnAkcja->setVisible(true);
        BtnDalej->setVisible(kroki_.size() >= 2);
        BtnPomin->setText(rsPomin);
        // A hint without a key can't be recorded as skipped, so it gets no skip button.
        BtnPomin->setVisible(!krok.Klucz.isEmpty());
        BtnPomin->setToolTip(krok.Przypomnij ? rsPrzypomnij.Tekst() : rsPominhint.Tekst());
    } else {
        tytul_ = rsNadzis;
        LblTytul->setText(tytul_);
        // An empty recipe makes UlozPanel hide both the details link and the recipe box.
        przepis_.clear();
        tekst_ = rsBrakpodpowiedzi;
        LblLicznik->clear();
        BtnAkcja->setVisible(false);
        BtnDalej->setVisible(false);
        // With no hint left the skip button takes on a second role, restoring; BtnPominClick makes
        // the same Aktualny test, so caption and action agree.
        BtnPomin->setText(Formatuj(rsPrzywroc, {pominiete_}));
        BtnPomin->setToolTip(rsPrzywrochint);
        BtnPomin->setVisible(pominiete_ > 0);
    }
    UlozPanel();
}

void TPanelNastepnyKrok::UlozPanel()
{
    const int szerokosc = contentsRect().width();
    const int w = szerokosc - 2 * S(10);
    // Too narrow to wrap text sensibly: a content width of 69 leaves 49, and the previous
    // positions and height remain.
    if (w < 50)
        return;
    auto naturalna = [](QWidget* k) { k->resize(k->sizeHint()); };

    BtnZamknij->move(szerokosc - BtnZamknij->width() - S(4), S(4));
    naturalna(LblNaglowek);
    LblNaglowek->move(S(10), S(10));
    naturalna(LblLicznik);
    LblLicznik->move(LblNaglowek->x() + LblNaglowek->width() + 2 * S(6), S(10));

    int y = LblNaglowek->y() + LblNaglowek->height() + S(6);
    // A title wider than the column (a long translation) wraps like the text.
    const QString tytul = ZawinTekst(tytul_, LblTytul->font(), w);
    LblTytul->setText(tytul);
    naturalna(LblTytul);
    LblTytul->move(S(10), y);
    y += LblTytul->height() + S(3);

    // The label's own wrapping goes off because the height below relies on the breaks from
    // ZawinTekst: two breaks mean three lines.
    LblTekst->setWordWrap(false);
    const QString zawiniety = ZawinTekst(tekst_, LblTekst->font(), w);
    LblTekst->setText(zawiniety);
    const int linii = qMax(1, int(zawiniety.count(u'\n')) + 1);
    LblTekst->setGeometry(S(10), y, w, WysokoscLinii(LblTekst->font()) * linii);
    y += LblTekst->height() + S(6);

    const bool link = !przepis_.isEmpty();
    // rozwiniety_ isn't reset between hints, so details once opened stay open when the user moves
    // on.
    const bool memo = link && rozwiniety_;
    LblSzczegoly->setVisible(link);
    MemPrzepis->setVisible(memo);
    if (link) {
        LblSzczegoly->setText(rozwiniety_ ? rsUkryjszczegoly.Tekst() : rsSzczegoly.Tekst());
        naturalna(LblSzczegoly);
        LblSzczegoly->move(S(10), y);
        y += LblSzczegoly->height() + S(6);
    }
    if (memo) {
        QStringList linie;
        // The replacement runs on a copy, leaving przepis_ intact, and keeps a stray CR from
        // ending up in each split line.
        for (const QString& l : QString(przepis_).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n'))
            linie << ZawinTekst(l, MemPrzepis->font(), w - S(28)).split(u'\n');
        MemPrzepis->setPlainText(linie.join(u'\n'));
        // The extra 8 pixels are the document margin of 4 above and below: six lines of 16 need
        // 104.
        const int chce = WysokoscLinii(MemPrzepis->font()) * int(linie.size()) + S(8);
        int granica = S(120);
        // The box may grow until the panel fills about 70% of the parent's height, but its limit
        // never falls under 120. With a parent of 800 and y at 130 the limit is 560 - 130 = 430;
        // with a parent of 300 it would be 80, so 120 applies.
        if (QWidget* rodzic = parentWidget())
            granica = qMax(S(120), rodzic->contentsRect().height() * 70 / 100 - y);
        const bool przewijanie = chce > granica;
        MemPrzepis->setVerticalScrollBarPolicy(przewijanie ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        MemPrzepis->setGeometry(S(10), y, w, przewijanie ? granica : chce);
        MemPrzepis->moveCursor(QTextCursor::Start);
        y += MemPrzepis->height() + S(6);
    }

    y += S(2);
    int x = S(10);
    bool przyciski = false;
    for (QPushButton* b : {BtnAkcja, BtnDalej, BtnPomin}) {
        // isHidden reports only an explicit hide; isVisible would also be false while the panel
        // itself isn't shown yet, and every button would be left out.
        if (b->isHidden())
            continue;
        // For a content width of 260 the right edge is 250. Buttons 100, 70 and 90 wide start at
        // 10 and 116, but the third would run from 192 to 282, so it moves to x = 10, 31 pixels
        // lower.
        const int szer = b->fontMetrics().horizontalAdvance(b->text()) + S(24);
        // In a narrow column a button that would pass the edge starts a row
        // of its own rather than be cut off.
        if (przyciski && x + szer > S(10) + w) {
            x = S(10);
            y += S(25) + S(6);
        }
        b->setGeometry(x, y, szer, S(25));
        x = b->x() + b->width() + S(6);
        przyciski = true;
    }
    // In the loop y marks the top of the current row, so the last row's height is added only here,
    // and only if a button was placed.
    if (przyciski)
        y += S(25);
    setFixedHeight(y + S(10));
}

void TPanelNastepnyKrok::resizeEvent(QResizeEvent* e)
{
    QFrame::resizeEvent(e);
    if (wUkladaniu_)
        return;
    // The layout changes the panel's height, which comes back here.
    wUkladaniu_ = true;
    // The destructor clears the flag on every way out, an exception included; a flag left set
    // would stop all later layouts on resize.
    struct TKoniec {
        bool& flaga;
        ~TKoniec() { flaga = false; }
    } koniec {wUkladaniu_};
    UlozPanel();
}

bool TPanelNastepnyKrok::eventFilter(QObject* obiekt, QEvent* e)
{
    if (obiekt == LblSzczegoly && e->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        LblSzczegolyClick();
        return true;
    }
    return QFrame::eventFilter(obiekt, e);
}

void TPanelNastepnyKrok::BtnAkcjaClick()
{
    TKrok krok;
    // The signal carries a local copy, so a slot may call UstawKroki and replace the list while
    // still using the hint.
    if (Aktualny(krok))
        emit OnAkcja(krok);
}

void TPanelNastepnyKrok::BtnDalejClick()
{
    if (kroki_.isEmpty())
        return;
    // Wraps round after the last hint: with five hints, index 4 goes to 0. The check above keeps
    // the modulo from dividing by zero.
    indeks_ = (indeks_ + 1) % int(kroki_.size());
    PokazKrok();
}

void TPanelNastepnyKrok::BtnPominClick()
{
    TKrok krok;
    if (Aktualny(krok))
        emit OnPomin(krok);
    else
        emit OnPrzywroc();
}

void TPanelNastepnyKrok::LblSzczegolyClick()
{
    rozwiniety_ = !rozwiniety_;
    // The hint itself hasn't changed, so a new layout is enough to switch the link's caption, the
    // box and the height.
    UlozPanel();
}
