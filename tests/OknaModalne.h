// The driver of the modal windows a window test opens: the test lists the
// windows it expects, in order, each by its class (and, when given, its
// caption) with what to do with it; the driver answers each as it shows.
//
// Every modal window is seen once, when it is shown (a Show event, not a
// poll of QApplication::activeModalWidget()): a dialog that comes back to
// the top when a window it opened closes is not taken for a new one, and a
// nested window that is not shown yet is not answered in its place. The
// action runs from the shown window's own event loop, so a window the
// action opens is answered in turn; a window to be answered again once it
// is back on top is listed so (Znowu). Nothing hangs: a window that is not
// the expected one (or comes when none is expected) fails the test and is
// closed, and so is any modal window left on top longer than the time limit
// (an action that failed, or one that left its window open); an expected
// window that never showed fails the test when the driver goes. Of two
// drivers alive at once, the newer answers.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <utility>

class TOknaModalne : public QObject {
public:
    using TAkcja = std::function<void(QWidget*)>;
    // One expected window: what it is, for the messages; whether a shown
    // window is it; what to do with it.
    struct TOkno {
        QString Opis;
        std::function<bool(QWidget*)> Pasuje;
        TAkcja Akcja;
        // A window answered before, back on top once a window it opened
        // has closed (see Znowu below), rather than a window newly shown.
        bool Znowu = false;
        // The same window with this caption only.
        TOkno Tytul(const QString& tytul) const
        {
            TOkno o = *this;
            o.Opis += QStringLiteral(" \"") + tytul + u'"';
            o.Pasuje = [pasuje = Pasuje, tytul](QWidget* w) { return w->windowTitle() == tytul && pasuje(w); };
            return o;
        }
    };
    // What becomes of a message box the list does not expect: a failure
    // (the box is closed), or its default button, kept in Tytuly and Teksty
    // like an expected one. Any other window the list does not expect is
    // always a failure.
    enum TReszta { Blad, Domyslnie };

    explicit TOknaModalne(std::deque<TOkno> okna = {}, TReszta reszta = Blad, int limitMs = 15000)
        : okna_(std::move(okna))
        , reszta_(reszta)
        , limitMs_(limitMs)
    {
        Zacznij();
    }
    // Every window the list does not expect goes to the action (and is kept
    // in Tytuly, Teksty and Opisy): for a walk that answers whatever comes.
    TOknaModalne(std::deque<TOkno> okna, TAkcja reszta, int limitMs = 15000)
        : okna_(std::move(okna))
        , reszta_(Blad)
        , resztaAkcja_(std::move(reszta))
        , limitMs_(limitMs)
    {
        Zacznij();
    }
    ~TOknaModalne() override
    {
        qApp->removeEventFilter(this);
        Aktywne().removeAll(this);
        QStringList brak;
        for (const TOkno& o : okna_)
            brak << o.Opis;
        EXPECT_TRUE(brak.isEmpty()) << "expected windows that did not show: " << brak.join(u", ").toStdString()
                                    << "; shown: " << Tytuly.join(u", ").toStdString();
    }
    TOknaModalne(const TOknaModalne&) = delete;
    TOknaModalne& operator=(const TOknaModalne&) = delete;

    // Every expected window has shown.
    bool Wszystkie() const { return okna_.empty(); }
    // The caption of every window answered, in order.
    QStringList Tytuly;
    // The text of every message box answered, in order.
    QStringList Teksty;
    // Every window answered as "caption|text" for a message box, "caption|
    // label|value" (as shown) for an input dialog, the caption for others.
    QStringList Opisy;

    static QString Opis(QWidget* okno)
    {
        if (auto* m = qobject_cast<QMessageBox*>(okno))
            return m->windowTitle() + u'|' + m->text();
        if (auto* d = qobject_cast<QInputDialog*>(okno))
            return d->windowTitle() + u'|' + d->labelText() + u'|' + d->textValue();
        return okno->windowTitle();
    }

    // Closes a window without an answer of its own.
    static void Zamknij(QWidget* okno)
    {
        if (auto* d = qobject_cast<QDialog*>(okno))
            d->done(QDialog::Rejected);
        else
            okno->close();
    }

protected:
    bool eventFilter(QObject* obiekt, QEvent* e) override
    {
        if (e->type() == QEvent::Hide && obiekt->isWidgetType() && Aktywne().last() == this
            && static_cast<QWidget*>(obiekt)->isWindow() && !okna_.empty() && okna_.front().Znowu
            && Widziane().contains(QPointer<QWidget>(static_cast<QWidget*>(obiekt))))
            // Once the closed window's loop has ended.
            QTimer::singleShot(0, this, [this] { Powrot(); });
        if (e->type() == QEvent::Show && obiekt->isWidgetType() && Aktywne().last() == this) {
            auto* w = static_cast<QWidget*>(obiekt);
            if (w->isWindow() && w->isModal()) {
                QPointer<QWidget> okno(w);
                // Answered from the window's own event loop, once it runs.
                QTimer::singleShot(0, w, [ja = QPointer<TOknaModalne>(this), okno] {
                    if (ja && okno && okno->isVisible())
                        ja->Obsluz(okno);
                });
                Widziane() << okno;
            }
        }
        return QObject::eventFilter(obiekt, e);
    }

private:
    void Zacznij()
    {
        qApp->installEventFilter(this);
        Aktywne().append(this);
        // The watchdog: a window on top for too long, or one shown before
        // the driver was made.
        straznik_.setInterval(50);
        QObject::connect(&straznik_, &QTimer::timeout, this, [this] { Pilnuj(); });
        straznik_.start();
    }

    void Obsluz(QWidget* okno)
    {
        const QString opis = Opis(okno);
        auto* m = qobject_cast<QMessageBox*>(okno);
        if (!okna_.empty() && !okna_.front().Znowu && okna_.front().Pasuje(okno)) {
            Odpowiedz(okno, opis);
            return;
        }
        if (resztaAkcja_) {
            Zapisz(okno, opis);
            resztaAkcja_(okno);
            return;
        }
        if (m && reszta_ == Domyslnie) {
            Zapisz(okno, opis);
            QAbstractButton* b = m->defaultButton();
            if (!b)
                b = m->buttons().value(0);
            if (b)
                b->click();
            else
                Zamknij(okno);
            return;
        }
        ADD_FAILURE() << "unexpected window: " << opis.toStdString() << " (" << okno->metaObject()->className()
                      << "); expected: " << (okna_.empty() ? std::string("none") : okna_.front().Opis.toStdString());
        Zamknij(okno);
    }

    // The drivers alive, newest last: only the newest answers, so a driver
    // made inside an action (or after another whose windows have all come)
    // takes the windows from then on.
    static QList<TOknaModalne*>& Aktywne()
    {
        static QList<TOknaModalne*> lista;
        return lista;
    }
    // Every modal window some driver has seen shown.
    static QList<QPointer<QWidget>>& Widziane()
    {
        static QList<QPointer<QWidget>> lista;
        lista.removeAll(QPointer<QWidget>());
        return lista;
    }

    void Odpowiedz(QWidget* okno, const QString& opis)
    {
        TAkcja akcja = std::move(okna_.front().Akcja);
        okna_.pop_front();
        Zapisz(okno, opis);
        akcja(okno);
        // An action that failed fatally leaves its window to the watchdog no
        // longer than it must.
        if (::testing::Test::HasFatalFailure() && okno->isVisible())
            Zamknij(okno);
    }

    // A window closed: the one now on top, if the next step waits for it.
    void Powrot()
    {
        QWidget* gora = QApplication::activeModalWidget();
        if (okna_.empty() || !okna_.front().Znowu || !gora || !gora->isVisible()
            || !Widziane().contains(QPointer<QWidget>(gora)) || !okna_.front().Pasuje(gora))
            return;
        Odpowiedz(gora, Opis(gora));
    }

    void Zapisz(QWidget* okno, const QString& opis)
    {
        Tytuly << okno->windowTitle();
        if (auto* m = qobject_cast<QMessageBox*>(okno))
            Teksty << m->text();
        Opisy << opis;
    }

    void Pilnuj()
    {
        if (Aktywne().last() != this)
            return;
        QWidget* gora = QApplication::activeModalWidget();
        if (gora != gora_) {
            gora_ = gora;
            odKiedy_.start();
            // A modal window that was open before the driver was made.
            if (gora && gora->isVisible() && !Widziane().contains(QPointer<QWidget>(gora))) {
                Widziane() << QPointer<QWidget>(gora);
                Obsluz(gora);
            }
            return;
        }
        if (gora && gora->isVisible() && odKiedy_.elapsed() > limitMs_) {
            ADD_FAILURE() << "window still open after " << limitMs_ << " ms: " << Opis(gora).toStdString();
            Zamknij(gora);
        }
    }

    std::deque<TOkno> okna_;
    TReszta reszta_;
    TAkcja resztaAkcja_;
    int limitMs_;
    QTimer straznik_;
    QPointer<QWidget> gora_;
    QElapsedTimer odKiedy_;
};

// --- Expected windows ---

// A window of class T (a dialog of the program, QFileDialog, ...) handed to
// the action.
template <class T> TOknaModalne::TOkno Okno(std::function<void(T*)> akcja)
{
    return {QString::fromLatin1(T::staticMetaObject.className()),
        [](QWidget* w) { return qobject_cast<T*>(w) != nullptr; },
        [akcja = std::move(akcja)](QWidget* w) { akcja(qobject_cast<T*>(w)); }};
}

// The window answered before (a dialog whose action opened a message box
// and left it open, say) as it comes back on top when the windows it opened
// have closed; okno says what it must be and what to do with it.
inline TOknaModalne::TOkno Znowu(TOknaModalne::TOkno okno)
{
    okno.Opis += QStringLiteral(" (back on top)");
    okno.Znowu = true;
    return okno;
}

// Any modal window, handed to the action.
inline TOknaModalne::TOkno Dowolne(TOknaModalne::TAkcja akcja)
{
    return {QStringLiteral("any window"), [](QWidget*) { return true; }, std::move(akcja)};
}

// Any dialog, rejected.
inline TOknaModalne::TOkno Anuluj()
{
    return {QStringLiteral("a dialog to cancel"), [](QWidget* w) { return qobject_cast<QDialog*>(w) != nullptr; },
        [](QWidget* w) { static_cast<QDialog*>(w)->reject(); }};
}

// A message box answered by its standard button; its text added to teksty.
inline TOknaModalne::TOkno Przycisk(QMessageBox::StandardButton przycisk, QStringList* teksty = nullptr)
{
    return Okno<QMessageBox>([przycisk, teksty](QMessageBox* m) {
        if (teksty)
            *teksty << m->text();
        QAbstractButton* b = m->button(przycisk);
        ASSERT_NE(b, nullptr) << m->text().toStdString();
        b->click();
    });
}

// A message box answered by the button of that object name ("Yes" and "No"
// are its standard buttons), or by its default button for an empty name.
inline TOknaModalne::TOkno Przycisk(const QString& nazwa)
{
    return Okno<QMessageBox>([nazwa](QMessageBox* m) {
        QAbstractButton* b = nullptr;
        if (nazwa.isEmpty())
            b = m->defaultButton() ? static_cast<QAbstractButton*>(m->defaultButton()) : m->buttons().value(0);
        else if (nazwa == u"Yes")
            b = m->button(QMessageBox::Yes);
        else if (nazwa == u"No")
            b = m->button(QMessageBox::No);
        else
            b = m->findChild<QAbstractButton*>(nazwa);
        ASSERT_NE(b, nullptr) << nazwa.toStdString() << ": " << m->text().toStdString();
        b->click();
    });
}

// A file dialog given the path (typed into its name field, as selectFile
// leaves a focused field alone) and accepted as typed; the folder it showed
// and the name it proposed go to folder and nazwa. Qt's own overwrite
// question is not asked.
inline TOknaModalne::TOkno WybierzPlik(const QString& sciezka, QString* folder = nullptr, QString* nazwa = nullptr)
{
    return Okno<QFileDialog>([=](QFileDialog* d) {
        if (folder)
            *folder = d->directory().absolutePath();
        if (nazwa)
            *nazwa = d->selectedFiles().value(0);
        auto* pole = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(pole, nullptr);
        pole->setText(sciezka);
        static_cast<QDialog*>(d)->done(QDialog::Accepted);
    });
}

// An input dialog given the text and accepted; the text it showed goes to
// poczatek.
inline TOknaModalne::TOkno Wpisz(const QString& tekst, QString* poczatek = nullptr)
{
    return Okno<QInputDialog>([=](QInputDialog* d) {
        if (poczatek)
            *poczatek = d->textValue();
        d->setTextValue(tekst);
        d->accept();
    });
}

// The windows when warunek holds, else none: for a table of cases of which
// only some open a window.
inline std::deque<TOknaModalne::TOkno> Gdy(bool warunek, std::deque<TOknaModalne::TOkno> okna)
{
    return warunek ? std::move(okna) : std::deque<TOknaModalne::TOkno>();
}

// Runs the window's menu command of that name (found by the window's
// Akcja) with the windows it opens; their captions go to tytuly.
template <class TOknoGlowne>
void Polecenie(
    TOknoGlowne& okno, const char* nazwa, std::deque<TOknaModalne::TOkno> okna, QStringList* tytuly = nullptr)
{
    TOknaModalne modalne(std::move(okna));
    auto* a = okno.Akcja(QString::fromLatin1(nazwa));
    ASSERT_NE(a, nullptr) << nazwa;
    ASSERT_TRUE(a->isEnabled()) << nazwa;
    a->trigger();
    EXPECT_TRUE(modalne.Wszystkie()) << nazwa << ": " << modalne.Tytuly.join(u", ").toStdString();
    if (tytuly)
        *tytuly = modalne.Tytuly;
}
