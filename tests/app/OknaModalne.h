// Answering the modal windows a window test opens: message boxes answered
// by their buttons, or any modal window handed to an action, each in turn
// from the event loop, with every caption (and message text) kept.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>

// Answers the message boxes the window shows, in order: each by the object
// name of a button, "Yes" or "No"; boxes beyond the list get their default
// button. Every caption and text seen is kept.
class TOdpowiedzi {
public:
    explicit TOdpowiedzi(QStringList przyciski = {})
        : przyciski_(std::move(przyciski))
    {
        zegar_.setInterval(10);
        QObject::connect(&zegar_, &QTimer::timeout, [this] { Sprawdz(); });
        zegar_.start();
    }
    QStringList Tytuly;
    QStringList Teksty;

private:
    void Sprawdz()
    {
        auto* okno = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!okno || !okno->isVisible())
            return;
        Tytuly << okno->windowTitle();
        Teksty << okno->text();
        QAbstractButton* przycisk = nullptr;
        if (!przyciski_.isEmpty()) {
            const QString nazwa = przyciski_.takeFirst();
            if (nazwa == u"Yes")
                przycisk = okno->button(QMessageBox::Yes);
            else if (nazwa == u"No")
                przycisk = okno->button(QMessageBox::No);
            else
                przycisk = okno->findChild<QAbstractButton*>(nazwa);
        }
        if (!przycisk)
            przycisk = okno->defaultButton();
        if (!przycisk)
            przycisk = okno->buttons().value(0);
        przycisk->click();
    }
    QStringList przyciski_;
    QTimer zegar_;
};

// Runs one action on each modal window that opens, in order, from the event
// loop; every window's caption is kept.
class TOknaModalne {
public:
    using TAkcja = std::function<void(QWidget*)>;
    explicit TOknaModalne(std::deque<TAkcja> akcje)
        : akcje_(std::move(akcje))
    {
        zegar_.setInterval(10);
        QObject::connect(&zegar_, &QTimer::timeout, [this] {
            QWidget* okno = QApplication::activeModalWidget();
            if (!okno || okno == ostatnie_ || akcje_.empty())
                return;
            ostatnie_ = okno;
            Tytuly << okno->windowTitle();
            TAkcja akcja = akcje_.front();
            akcje_.pop_front();
            QTimer::singleShot(0, okno, [akcja, okno] { akcja(okno); });
        });
        zegar_.start();
    }
    bool Wszystkie() const { return akcje_.empty(); }
    QStringList Tytuly;

private:
    std::deque<TAkcja> akcje_;
    QTimer zegar_;
    QPointer<QWidget> ostatnie_;
};
