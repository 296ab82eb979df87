/*
 * Holds both ends of the busy indicator: the watcher thread inside the program and the window that
 * the helper process animates. On the main thread Notuj stores a snapshot under a mutex; the
 * watcher's loop copies it about every 33 ms, decides whether the wait is long enough and writes a
 * text command to the pipe, and GlownaCzekania turns that command into calls on the window. Frames
 * are computed from the elapsed time alone, so the drawing functions keep no state between them.
 * The one watcher sits in the static pointer behind Watek, and the cursor class reports to it only
 * while it exists.
 */
#include "app/KroCzekanie.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <QWindow>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// ---------------------------------------------------------------- cursor

namespace {
void NotujKursor();
}

TKursorCzekania::TKursorCzekania()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Noted right away, because the code that follows may block the main thread, and then no ping
    // could report the new cursor.
    NotujKursor();
}

TKursorCzekania::~TKursorCzekania()
{
    // Qt stacks override cursors and this takes off one. With nested objects the outer hourglass
    // is therefore still there when the state is noted, and its waiting time runs on.
    QApplication::restoreOverrideCursor();
    NotujKursor();
}

// ---------------------------------------------------------------- drawing

double FazaCyklu(qint64 t, qint64 opoznienie)
{
    if (t < opoznienie)
        return -1;
    // The delay shifts the start and the cycle then repeats for good: with a delay of 900, t =
    // 1300 gives 400 / 2000 = 0.2, and so does t = 3300.
    return double((t - opoznienie) % 2000) / 2000.0;
}

double GladkiKrok(double x)
{
    // Outside 0..1 the cubic runs away, for example to -4 at x = 2; clamped, it rises from 0 to 1
    // and is flat at both ends.
    x = std::clamp(x, 0.0, 1.0);
    return (3 - 2 * x) * x * x;
}

// Growth fills the first 40% of the phase, which is 800 ms, then the full length holds until the
// phase wraps to 0 and the part vanishes at once.
double Wzrost(double p, double dlugosc)
{
    if (p < 0)
        return 0;
    if (p < 0.4)
        return GladkiKrok(p / 0.4) * dlugosc;
    return dlugosc;
}

// The scale overshoots to 1.1 at p = 0.4, settles at 1 by 0.6, holds to 0.9 and shrinks to 0.
// Neighbouring branches meet at their borders, so nothing jumps. At p = 0.2 the eased half gives
// scale 0.55 and weight 0.5.
void Korona(double p, double& skala, double& waga)
{
    if (p < 0) {
        skala = waga = 0;
    } else if (p < 0.4) {
        skala = 1.1 * GladkiKrok(p / 0.4);
        waga = GladkiKrok(p / 0.4);
    } else if (p < 0.6) {
        skala = 1.1 - 0.1 * GladkiKrok((p - 0.4) / 0.2);
        waga = 1;
    } else if (p < 0.9) {
        skala = waga = 1;
    } else {
        waga = 1 - GladkiKrok((p - 0.9) / 0.1);
        skala = waga;
    }
}

QVector<QPointF> KrzywaBeziera(QPointF p0, QPointF p1, QPointF p2, QPointF p3)
{
    QVector<QPointF> wynik;
    // Both ends are included: i = 0 yields p0, and i = 40 makes u zero and yields p3.
    for (int i = 0; i <= 40; ++i) {
        const float t = float(i) / 40.0f;
        const float u = 1 - t;
        const float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        wynik.append(QPointF(float(a * p0.x() + b * p1.x() + c * p2.x() + d * p3.x()),
            float(a * p0.y() + b * p1.y() + c * p2.y() + d * p3.y())));
    }
    return wynik;
}

// Walks the segments, using up the length, and places the last point inside the segment where it
// runs out. For points at x = 0, 3 and 10 and length 5, the first segment leaves 2, so the end
// lands at x = 5. A length beyond the curve returns the whole curve; zero or less returns nothing.
QVector<QPointF> PrzytnijKrzywa(const QVector<QPointF>& punkty, double dlugosc)
{
    QVector<QPointF> wynik;
    if (dlugosc <= 0 || punkty.size() < 2)
        return wynik;
    wynik.append(punkty.first());
    double reszta = dlugosc;
    for (int i = 1; i < punkty.size(); ++i) {
        const QPointF d = punkty.at(i) - punkty.at(i - 1);
        const double odcinek = std::hypot(d.x(), d.y());
        if (odcinek < reszta) {
            reszta -= odcinek;
            wynik.append(punkty.at(i));
            continue;
        }
        wynik.append(punkty.at(i - 1) + d * (reszta / std::max(odcinek, 0.000001)));
        return wynik;
    }
    return wynik;
}

int RozmiarCzekania(double skala)
{
    return int(std::lround(150 * skala));
}

namespace {

const QVector<QPointF>& LewaGalaz()
{
    static const QVector<QPointF> k = KrzywaBeziera({50, 65}, {40, 60}, {35, 50}, {35, 45});
    return k;
}

const QVector<QPointF>& PrawaGalaz()
{
    static const QVector<QPointF> k = KrzywaBeziera({50, 58}, {60, 55}, {65, 45}, {65, 40});
    return k;
}

// Maps drawing units to window pixels: 50 becomes (55 + 20) x scale = 75 x scale, the middle of a
// window whose side is 150 x scale.
QPointF NaPiksele(QPointF u, double skala)
{
    return QPointF((u.x() * 1.1 + 20) * skala, (u.y() * 1.1 + 20) * skala);
}

void RysujKreske(QPainter& m, const QVector<QPointF>& punkty, double szerokosc, double skala)
{
    // A branch whose delay has not passed arrives here as an empty list.
    if (punkty.size() < 2)
        return;
    QPen pioro(QColor(187, 187, 187), szerokosc * 1.1 * skala, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    m.setPen(pioro);
    m.setBrush(Qt::NoBrush);
    QVector<QPointF> p;
    for (const QPointF& u : punkty)
        p.append(NaPiksele(u, skala));
    m.drawPolyline(p.constData(), int(p.size()));
}

} // namespace

void RysujKlatke(QPainter& m, qint64 t, double skala)
{
    const int rozmiar = RozmiarCzekania(skala);
    m.setRenderHint(QPainter::Antialiasing);
    // Source mode overwrites the old pixels together with their alpha; painting transparent over
    // them in the normal mode would change nothing.
    m.setCompositionMode(QPainter::CompositionMode_Source);
    m.fillRect(QRect(0, 0, rozmiar, rozmiar), Qt::transparent);
    m.setCompositionMode(QPainter::CompositionMode_SourceOver);
    m.setBrush(QColor(244, 247, 246, 245));
    m.setPen(QPen(QColor(221, 221, 221), skala));
    m.drawEllipse(QRectF(1, 1, rozmiar - 2, rozmiar - 2));

    // The trunk grows towards 40 but is cut at 30, so it stops before the growth phase ends.
    const double pien = std::min(Wzrost(FazaCyklu(t, 0), 40), 30.0);
    if (pien > 0)
        RysujKreske(m, {QPointF(50, 80), QPointF(50, 80 - pien)}, 8, skala);
    RysujKreske(m, PrzytnijKrzywa(LewaGalaz(), Wzrost(FazaCyklu(t, 400), 30)), 3, skala);
    RysujKreske(m, PrzytnijKrzywa(PrawaGalaz(), Wzrost(FazaCyklu(t, 600), 30)), 3, skala);

    double s = 0, a = 0;
    Korona(FazaCyklu(t, 900), s, a);
    if (s > 0 && a > 0) {
        // Blends from the disc's colour at weight 0 to the grey of the strokes at weight 1; a
        // weight of 0.5 gives (216, 217, 217). The colour is opaque, so the overlaps of the three
        // circles do not show.
        const QColor kolor(int(std::lround(244 + (187 - 244) * a)), int(std::lround(247 + (187 - 247) * a)),
            int(std::lround(246 + (187 - 246) * a)));
        m.setPen(Qt::NoPen);
        m.setBrush(kolor);
        struct TKolo {
            double x, y, r;
        };
        for (const TKolo& k : {TKolo {50, 35, 20}, TKolo {30, 42, 14}, TKolo {70, 40, 14}}) {
            // The circles' offsets shrink with their radii around (50, 35), so the crown opens
            // from one point: at s = 0.5 the circle at (30, 42) is drawn at (40, 38.5).
            const QPointF srodek = NaPiksele(QPointF(50 + (k.x - 50) * s, 35 + (k.y - 35) * s), skala);
            const double r = k.r * s * 1.1 * skala;
            m.drawEllipse(srodek, r, r);
        }
    }
}

// ---------------------------------------------------------------- helper window

TOknoCzekania::TOknoCzekania(double skala)
    : QWidget(nullptr,
        Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowTransparentForInput
            | Qt::WindowDoesNotAcceptFocus)
    , Skala(skala)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    const int rozmiar = RozmiarCzekania(skala);
    setFixedSize(rozmiar, rozmiar);
    // Without a compositor the translucent corners would be black: the
    // window's outline is the disc itself.
    setMask(QRegion(0, 0, rozmiar, rozmiar, QRegion::Ellipse));
    auto* zegar = new QTimer(this);
    zegar->setInterval(33);
    connect(zegar, &QTimer::timeout, this, [this] {
        if (isVisible())
            update();
    });
    zegar->start();
}

namespace {
// The steady clock does not jump when the system time is changed, so the differences taken from it
// stay valid.
qint64 Teraz()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

void TOknoCzekania::Pokaz(QPoint srodek)
{
    // The watcher repeats its show command while the wait lasts. Only a hidden window restarts the
    // animation; otherwise each repeat would throw it back to the first frame.
    if (!isVisible())
        Start = Teraz();
    move(srodek.x() - width() / 2, srodek.y() - height() / 2);
    if (!isVisible()) {
        show();
        raise();
    }
}

void TOknoCzekania::Ukryj()
{
    hide();
}

void TOknoCzekania::paintEvent(QPaintEvent*)
{
    QPainter m(this);
    RysujKlatke(m, Teraz() - Start, Skala);
}

int GlownaCzekania(int argc, char** argv)
{
    QApplication program(argc, argv);
    const QScreen* ekran = QGuiApplication::primaryScreen();
    // A screen of 144 dots per inch gives 1.5, and so a window side of 225.
    const double skala = ekran ? ekran->logicalDotsPerInchX() / 96.0 : 1.0;
    TOknoCzekania okno(skala);
    QSocketNotifier wejscie(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray bufor;
    QObject::connect(&wejscie, &QSocketNotifier::activated, &okno, [&] {
        char porcja[256];
        const ssize_t n = ::read(STDIN_FILENO, porcja, sizeof porcja);
        // Zero means that the writing end is closed, so the helper also ends when the program dies
        // without sending "Q".
        if (n <= 0) {
            program.quit();
            return;
        }
        bufor.append(porcja, int(n));
        // A read can return part of a command or several at once, so bytes collect until a
        // newline. "P 10 20\nH\nP 3" runs two commands and leaves "P 3" for the next read.
        for (int k; (k = bufor.indexOf('\n')) >= 0;) {
            const QList<QByteArray> czesci = bufor.left(k).trimmed().split(' ');
            bufor.remove(0, k + 1);
            if (czesci.value(0) == "P" && czesci.size() >= 3)
                okno.Pokaz(QPoint(czesci.at(1).toInt(), czesci.at(2).toInt()));
            else if (czesci.value(0) == "H")
                okno.Ukryj();
            else if (czesci.value(0) == "Q")
                program.quit();
        }
    });
    return program.exec();
}

// ---------------------------------------------------------------- watcher

namespace {

// What the main thread noted when it last answered a ping.
struct TStanGlownego {
    quintptr Okno = 0; // the active window of the program; 0 when none
    QRect Obszar;
    bool Klepsydra = false;
};

class TWatekCzekania {
public:
    explicit TWatekCzekania(const QString& program);
    ~TWatekCzekania();
    void Odpowiedz(); // on the main thread, answering a ping
    void Notuj(); // on the main thread: the active window and the cursor now

    std::atomic<bool> pokazany {false};
    std::atomic<int> ileRazy {0};

private:
    void Wykonaj();
    void SprawdzCzekanie();
    void Wyslij(const QByteArray& polecenie);

    // Guards koniec_ and stan_, which both threads use. The ping and hourglass times below belong
    // to the watcher thread alone and need no lock.
    std::mutex mutex_;
    std::condition_variable koniecCv_;
    bool koniec_ = false;
    TStanGlownego stan_;
    std::atomic<bool> pingCzeka_ {false};
    qint64 pingWyslany_ = 0;
    qint64 ostatniPing_ = 0;
    qint64 klepsydraOd_ = 0;
    quintptr oknoKlepsydry_ = 0;
    pid_t pomocnik_ = -1;
    int rura_ = -1;
    // The receiver of the pings on the main thread; pings still queued when
    // the watcher stops go with it.
    std::unique_ptr<QObject> kontekst_ = std::make_unique<QObject>();
    std::thread watek_;
};

TWatekCzekania::TWatekCzekania(const QString& program)
{
    int rury[2];
    // If either condition fails, rura_ stays -1: the thread still runs and pings, but
    // SprawdzCzekanie never shows anything.
    if (QFileInfo(program).isExecutable() && ::pipe(rury) == 0) {
        posix_spawn_file_actions_t akcje;
        posix_spawn_file_actions_init(&akcje);
        posix_spawn_file_actions_adddup2(&akcje, rury[0], STDIN_FILENO);
        // The child must not keep the writing end, or it would hold its own input open and never
        // read the end of it.
        posix_spawn_file_actions_addclose(&akcje, rury[1]);
        const QByteArray sciezka = QFile::encodeName(program);
        char* argumenty[] = {const_cast<char*>(sciezka.constData()), nullptr};
        if (posix_spawn(&pomocnik_, sciezka.constData(), &akcje, nullptr, argumenty, environ) == 0)
            rura_ = rury[1];
        else {
            pomocnik_ = -1;
            ::close(rury[1]);
        }
        ::close(rury[0]);
        posix_spawn_file_actions_destroy(&akcje);
    }
    // A helper that died must not end the program through SIGPIPE.
    ::signal(SIGPIPE, SIG_IGN);
    // Started last, because the thread reads rura_ without a lock.
    watek_ = std::thread([this] { Wykonaj(); });
}

TWatekCzekania::~TWatekCzekania()
{
    {
        std::lock_guard blokada(mutex_);
        koniec_ = true;
    }
    koniecCv_.notify_all();
    // Joined before the pipe is used here, so two threads never write to it and it is not closed
    // under a running check.
    watek_.join();
    if (rura_ >= 0) {
        Wyslij("Q\n");
        ::close(rura_);
        int status = 0;
        ::waitpid(pomocnik_, &status, 0);
    }
}

void TWatekCzekania::Wyslij(const QByteArray& polecenie)
{
    if (rura_ >= 0 && ::write(rura_, polecenie.constData(), size_t(polecenie.size())) < 0) {
        // The helper is gone: the indicator stays off.
    }
}

void TWatekCzekania::Odpowiedz()
{
    // The new state is stored before the ping counts as answered, so a watcher that sees the
    // answer also finds the state that came with it.
    Notuj();
    pingCzeka_ = false;
}

void TWatekCzekania::Notuj()
{
    TStanGlownego stan;
    if (QGuiApplication::applicationState() == Qt::ApplicationActive) {
        if (QWidget* okno = QApplication::activeWindow()) {
            // Kept as a number to compare. The watcher thread never follows it to the widget,
            // which may be gone by then.
            stan.Okno = quintptr(okno);
            stan.Obszar = okno->frameGeometry();
        }
    }
    const QCursor* kursor = QGuiApplication::overrideCursor();
    stan.Klepsydra = kursor && (kursor->shape() == Qt::WaitCursor || kursor->shape() == Qt::BusyCursor);
    {
        std::lock_guard blokada(mutex_);
        stan_ = stan;
    }
}

void TWatekCzekania::Wykonaj()
{
    std::unique_lock blokada(mutex_);
    while (!koniec_) {
        // SprawdzCzekanie locks the same mutex, which is not recursive, so it has to be free
        // during the call.
        blokada.unlock();
        SprawdzCzekanie();
        blokada.lock();
        // The predicate lets the destructor end this pause at once, even if its notification came
        // before the wait began.
        koniecCv_.wait_for(blokada, std::chrono::milliseconds(33), [this] { return koniec_; });
    }
    blokada.unlock();
    if (pokazany)
        Wyslij("H\n");
}

void TWatekCzekania::SprawdzCzekanie()
{
    const qint64 teraz = Teraz();
    if (!pingCzeka_ && teraz - ostatniPing_ > 199) {
        // Set before the call is queued: the main thread may answer at once, and setting the flag
        // afterwards would leave an answered ping pending for good. While it is set no further
        // ping is queued, so a blocked main thread does not collect them.
        pingCzeka_ = true;
        pingWyslany_ = ostatniPing_ = teraz;
        if (!QMetaObject::invokeMethod(
                kontekst_.get(), [this] { Odpowiedz(); }, Qt::QueuedConnection))
            pingCzeka_ = false;
    }
    const bool nieOdpowiada = pingCzeka_ && teraz - pingWyslany_ >= 1000;
    TStanGlownego stan;
    {
        std::lock_guard blokada(mutex_);
        stan = stan_;
    }
    bool klepsydra = false;
    if (stan.Klepsydra) {
        if (klepsydraOd_ == 0) {
            klepsydraOd_ = teraz;
            oknoKlepsydry_ = stan.Okno;
        }
        // The hourglass counts only for the window that was active when it was first seen. Seen at
        // 2000, it is not yet long enough at 2999 but is at 3000.
        klepsydra = teraz - klepsydraOd_ > 999 && stan.Okno == oknoKlepsydry_;
    } else {
        klepsydraOd_ = 0;
        oknoKlepsydry_ = 0;
    }
    if ((nieOdpowiada || klepsydra) && stan.Okno != 0 && rura_ >= 0) {
        const QPoint srodek = stan.Obszar.center();
        // Sent on every pass while the wait lasts, so a newly noted position moves the indicator;
        // the counter below rises only when it goes from hidden to shown.
        Wyslij(QByteArray("P ") + QByteArray::number(srodek.x()) + ' ' + QByteArray::number(srodek.y()) + '\n');
        if (!pokazany) {
            pokazany = true;
            ++ileRazy;
        }
    } else if (pokazany) {
        Wyslij("H\n");
        pokazany = false;
    }
}

std::unique_ptr<TWatekCzekania>& Watek()
{
    static std::unique_ptr<TWatekCzekania> w;
    return w;
}

void NotujKursor()
{
    if (Watek())
        Watek()->Notuj();
}

} // namespace

void UruchomCzekanie(const QString& program)
{
    if (Watek())
        return;
    const QString sciezka = program.isEmpty()
        ? QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("kronikarium-czekanie"))
        : program;
    Watek() = std::make_unique<TWatekCzekania>(sciezka);
}

void ZatrzymajCzekanie()
{
    Watek().reset();
}

bool CzekaniePokazane()
{
    return Watek() && Watek()->pokazany;
}
int IleRazyPokazano()
{
    // The count lives in the watcher, so it reads 0 once that is stopped and starts afresh with
    // the next one.
    return Watek() ? Watek()->ileRazy.load() : 0;
}
