/*
 * Corrects the geometry of coordinate-placed widgets once their window is on screen. An event
 * filter on the application sees each window's show event and queues DopasujOkno, which walks the
 * widget tree downwards. In a container without a layout, controls are first pushed clear of grown
 * labels, then buttons and drop-down lists are widened. Every step reads and changes the live
 * geometry, so it builds on what the step before left, and the order of the two passes matters.
 */
#include "app/KroDopasowanieOkien.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace {

// Direct children only. A child that is a window of its own, such as a dialog, is left out, since
// its position is not relative to the parent.
QWidgetList Dzieci(QWidget* rodzic)
{
    QWidgetList wynik;
    for (QObject* o : rodzic->children())
        if (o->isWidgetType() && !static_cast<QWidget*>(o)->isWindow())
            wynik.append(static_cast<QWidget*>(o));
    return wynik;
}

QString Kotwice(const QWidget* k)
{
    return k->property("kotwice").toString();
}

// Managed by its parent's layout.
bool UkladanaAutomatycznie(const QWidget* k)
{
    const QWidget* rodzic = k->parentWidget();
    return rodzic && rodzic->layout() && rodzic->layout()->indexOf(const_cast<QWidget*>(k)) >= 0;
}

bool PrzypietaDoPrawej(const QWidget* k)
{
    return Kotwice(k) == QLatin1String("prawa");
}
bool RozciagnietaPoziomo(const QWidget* k)
{
    return Kotwice(k) == QLatin1String("rozciagnieta");
}

// True when the vertical spans share at least one pixel line: a control at y = 10 with height 20
// shares a row with one at y = 29, but not with one at y = 30.
bool WTymSamymRzedzie(const QWidget* a, const QWidget* b)
{
    return a->y() < b->y() + b->height() && b->y() < a->y() + a->height();
}

bool SasiadWRzedzie(const QWidget* k, const QWidget* r)
{
    return r != k && r->isVisibleTo(r->window()) && !UkladanaAutomatycznie(r) && WTymSamymRzedzie(k, r);
}

bool Widoczna(const QWidget* k)
{
    return k->isVisibleTo(k->window());
}

// A label that sizes itself to its text.
bool EtykietaPchajaca(const QWidget* k)
{
    const auto* l = qobject_cast<const QLabel*>(k);
    return l && Widoczna(l) && !l->wordWrap() && !UkladanaAutomatycznie(l) && l->parentWidget();
}

// The gap between the rightmost edge of the left-tied controls and the leftmost right-tied one, or
// the container's edge. With a width of 400, a left control ending at 250 and a right-tied one at
// 300 it is 50; overlap makes it negative. Stretched controls are not counted, since they can give
// way.
int WolneMiejsceWRzedzie(const QWidget* k)
{
    const QWidget* rodzic = k->parentWidget();
    int a = rodzic->contentsRect().width();
    int b = 0;
    for (QWidget* r : Dzieci(const_cast<QWidget*>(rodzic))) {
        if (!Widoczna(r) || UkladanaAutomatycznie(r) || RozciagnietaPoziomo(r))
            continue;
        if (r != k && !WTymSamymRzedzie(k, r))
            continue;
        if (PrzypietaDoPrawej(r))
            a = std::min(a, r->x());
        else
            b = std::max(b, r->x() + r->width());
    }
    return a - b;
}

void PoszerzOkno(QWidget* k, int w)
{
    QWidget* okno = k->window();
    if (okno->isMaximized())
        return;
    const QScreen* ekran = okno->screen();
    const int najwiecej = ekran ? ekran->availableGeometry().width() : okno->width() + w;
    // The window never grows beyond the usable width of its screen, so a row may still lack space
    // afterwards.
    const int szerokosc = std::min(okno->width() + w, najwiecej);
    if (szerokosc > okno->width()) {
        // A resize is held to the maximum width, so that limit has to be raised first.
        if (okno->maximumWidth() < szerokosc)
            okno->setMaximumWidth(szerokosc);
        okno->resize(szerokosc, okno->height());
    }
}

void PrzesunLewaKrawedz(QWidget* r, int d)
{
    r->setGeometry(r->x() + d, r->y(), r->width() - d, r->height());
}

void PrzesunKontrolke(QWidget* k, int d)
{
    if (UkladanaAutomatycznie(k))
        return;
    // A stretched control absorbs the push by giving up width on its left and its neighbours can
    // stay, provided at least 60 pixels remain; a narrower one is shifted like the rest.
    if (RozciagnietaPoziomo(k) && k->width() - d >= 60) {
        PrzesunLewaKrawedz(k, d);
        return;
    }
    // What lies to the right moves by the same distance first, which keeps the gaps. Right-tied
    // controls stay where they are.
    for (QWidget* r : Dzieci(k->parentWidget())) {
        if (!SasiadWRzedzie(k, r) || PrzypietaDoPrawej(r) || r->x() < k->x())
            continue;
        if (RozciagnietaPoziomo(r) && r->width() - d >= 60)
            PrzesunLewaKrawedz(r, d);
        else
            r->move(r->x() + d, r->y());
    }
    const int szerokoscRodzica = k->parentWidget()->contentsRect().width();
    const int lewa = k->x();
    if (szerokoscRodzica >= lewa + d + k->width())
        k->move(lewa + d, k->y());
    else
        k->setGeometry(lewa + d, k->y(), std::max(szerokoscRodzica - lewa - d - 6, 60), k->height());
}

void PoszerzKontrolke(QWidget* k, int m)
{
    // Measured before anything moves, as the final step compares the row with this value.
    const int f0 = WolneMiejsceWRzedzie(k);
    const QWidgetList dzieci = Dzieci(k->parentWidget());
    // A right-tied control keeps its right edge and grows to the left, so here the neighbours on
    // its left make room; in the other branch those on its right do.
    if (PrzypietaDoPrawej(k)) {
        for (QWidget* r : dzieci) {
            if (!SasiadWRzedzie(k, r) || r->x() + r->width() > k->x() + 1)
                continue;
            if (PrzypietaDoPrawej(r))
                r->move(r->x() - m, r->y());
            else if (RozciagnietaPoziomo(r) && r->width() - m >= 60)
                r->resize(r->width() - m, r->height());
        }
        k->setGeometry(k->x() - m, k->y(), k->width() + m, k->height());
    } else {
        for (QWidget* r : dzieci) {
            if (!SasiadWRzedzie(k, r) || PrzypietaDoPrawej(r) || r->x() < k->x() + k->width() - 1)
                continue;
            if (RozciagnietaPoziomo(r) && r->width() - m >= 60)
                PrzesunLewaKrawedz(r, m);
            else
                r->move(r->x() + m, r->y());
        }
        k->resize(k->width() + m, k->height());
    }
    // The window makes good only the space lost here, up to a margin of 6. If 20 were free and the
    // control grew by 30, the row is at -10 and 6 + 10 = 16 is asked for. An overlap that was
    // there before is not counted.
    const int potrzeba = std::min(f0, 6) - WolneMiejsceWRzedzie(k);
    if (potrzeba >= 1)
        PoszerzOkno(k, potrzeba);
}

// The control a label runs into and by how much.
QWidget* SasiadZaEtykieta(QWidget* etykieta, int& d)
{
    // A gap of 4 is kept behind the label: one at x = 10 with width 100 claims up to 114, so a
    // control at 108 has to move by 6.
    const int e = etykieta->x() + etykieta->width() + 4;
    QWidget* wynik = nullptr;
    for (QWidget* q : Dzieci(etykieta->parentWidget())) {
        if (q == etykieta || !Widoczna(q) || qobject_cast<QLabel*>(q) || !WTymSamymRzedzie(etykieta, q))
            continue;
        if (q->x() > etykieta->x() && q->x() < e && (!wynik || q->x() < wynik->x()))
            wynik = q;
    }
    d = wynik ? e - wynik->x() : 0;
    return wynik;
}

void RozsunEtykiety(QWidget* pojemnik)
{
    // Labels size themselves to their text, as they would with auto-size.
    for (QWidget* k : Dzieci(pojemnik))
        if (EtykietaPchajaca(k) && k->sizeHint().width() > k->width())
            k->resize(k->sizeHint().width(), k->height());
    // A push also shifts labels further right, which may then run into a right-tied control that
    // stayed put, so the check repeats. The limit of four rounds ends it even if the row cannot be
    // cleared.
    for (int runda = 0; runda < 4; ++runda) {
        bool zmiana = false;
        for (QWidget* k : Dzieci(pojemnik)) {
            if (!EtykietaPchajaca(k))
                continue;
            int d = 0;
            QWidget* q = SasiadZaEtykieta(k, d);
            if (q && d > 0 && !UkladanaAutomatycznie(q)) {
                PrzesunKontrolke(q, d);
                zmiana = true;
            }
        }
        if (!zmiana)
            break;
    }
}

// Gives the text as a button draws it, for measuring: "&Start" becomes "Start" and "A && B"
// becomes "A & B".
QString TekstBezSkrotow(const QString& tekst)
{
    QString wynik;
    for (int i = 0; i < tekst.size(); ++i) {
        if (tekst.at(i) == QLatin1Char('&')) {
            if (i + 1 < tekst.size() && tekst.at(i + 1) == QLatin1Char('&')) {
                wynik += QLatin1Char('&');
                ++i;
            }
            continue;
        }
        wynik += tekst.at(i);
    }
    return wynik;
}

void PoszerzPrzyciski(QWidget* pojemnik)
{
    QWidgetList kontrolki;
    for (QWidget* k : Dzieci(pojemnik))
        if (Widoczna(k) && !UkladanaAutomatycznie(k) && (qobject_cast<QPushButton*>(k) || qobject_cast<QComboBox*>(k)))
            kontrolki.append(k);
    for (QWidget* k : kontrolki) {
        int m = 0;
        if (auto* b = qobject_cast<QPushButton*>(k)) {
            // Text width plus 8 on each side: a text of 90 in a button of 100 needs 6 more.
            m = b->fontMetrics().horizontalAdvance(TekstBezSkrotow(b->text())) + 2 * 8 - b->width();
        } else if (auto* c = qobject_cast<QComboBox*>(k); c && !c->isEditable()) {
            // Measured by the current entry alone, not the longest one, and limited to 150 pixels
            // in one fitting.
            m = std::min(c->fontMetrics().horizontalAdvance(c->currentText()) + 30 - c->width(), 150);
        }
        if (m > 0)
            PoszerzKontrolke(k, m);
    }
}

void DopasujKontrolki(QWidget* pojemnik)
{
    if (!pojemnik->layout()) {
        RozsunEtykiety(pojemnik);
        PoszerzPrzyciski(pojemnik);
    }
    // Containers with a layout are descended into as well, since a nested one may place its
    // children by coordinates. The inner parts of lists, edit fields and buttons belong to those
    // controls and are not touched.
    for (QWidget* k : Dzieci(pojemnik))
        if (!Dzieci(k).isEmpty() && !qobject_cast<QComboBox*>(k) && !qobject_cast<QLineEdit*>(k)
            && !qobject_cast<QAbstractButton*>(k))
            DopasujKontrolki(k);
}

bool BezRamki(const QWidget* okno)
{
    const Qt::WindowFlags f = okno->windowFlags();
    const Qt::WindowType typ = okno->windowType();
    return (f & Qt::FramelessWindowHint) || typ == Qt::Popup || typ == Qt::ToolTip || typ == Qt::SplashScreen;
}

class TStraznikOkien : public QObject {
public:
    bool eventFilter(QObject* obiekt, QEvent* zdarzenie) override
    {
        if (zdarzenie->type() == QEvent::Show && obiekt->isWidgetType() && static_cast<QWidget*>(obiekt)->isWindow()) {
            // The window may be deleted before the queued call runs; the guarded pointer is then
            // null.
            QPointer<QWidget> okno = static_cast<QWidget*>(obiekt);
            // After the show has finished: the layouts have placed everything.
            QTimer::singleShot(0, this, [okno] {
                if (okno && okno->isVisible())
                    DopasujOkno(okno);
            });
        }
        return false;
    }
};

TStraznikOkien* straznik = nullptr;

} // namespace

void DopasujOkno(QWidget* okno)
{
    if (!okno || BezRamki(okno))
        return;
    DopasujKontrolki(okno);
}

void ZainstalujDopasowanieOkien()
{
    if (straznik)
        return;
    straznik = new TStraznikOkien;
    straznik->setParent(qApp);
    qApp->installEventFilter(straznik);
    // The guard dies with the application object; clearing the pointer lets a later application
    // install a new one.
    QObject::connect(straznik, &QObject::destroyed, [] { straznik = nullptr; });
}
