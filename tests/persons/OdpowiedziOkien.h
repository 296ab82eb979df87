// Answers the modal windows a command opens, one action per window, in
// order: the window tests of persons/ drive nested dialogs and message
// boxes with it.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <functional>

class TOdpowiedzi {
public:
    using TAkcja = std::function<void(QWidget*)>;
    explicit TOdpowiedzi(std::deque<TAkcja> akcje)
        : akcje_(std::move(akcje))
    {
        zegar_.setInterval(10);
        QObject::connect(&zegar_, &QTimer::timeout, [this] {
            QWidget* okno = QApplication::activeModalWidget();
            if (!okno || okno == ostatnie_ || akcje_.empty())
                return;
            ostatnie_ = okno;
            TAkcja akcja = akcje_.front();
            akcje_.pop_front();
            teksty.append(Tekst(okno));
            QTimer::singleShot(0, okno, [akcja, okno] { akcja(okno); });
        });
        zegar_.start();
    }
    bool Wszystkie() const { return akcje_.empty(); }
    QStringList teksty; // title|text of every box answered, the title of other windows

    static QString Tekst(QWidget* okno)
    {
        if (auto* m = qobject_cast<QMessageBox*>(okno))
            return m->windowTitle() + "|" + m->text();
        return okno->windowTitle();
    }

private:
    std::deque<TAkcja> akcje_;
    QTimer zegar_;
    QPointer<QWidget> ostatnie_;
};

inline TOdpowiedzi::TAkcja Przycisk(QMessageBox::StandardButton przycisk)
{
    return [przycisk](QWidget* okno) {
        auto* m = qobject_cast<QMessageBox*>(okno);
        ASSERT_NE(m, nullptr) << TOdpowiedzi::Tekst(okno).toStdString();
        ASSERT_NE(m->button(przycisk), nullptr);
        m->button(przycisk)->click();
    };
}

// Acts on a dialog of the given class.
template <class TOkno> TOdpowiedzi::TAkcja Okno(std::function<void(TOkno*)> akcja)
{
    return [akcja](QWidget* okno) {
        auto* o = qobject_cast<TOkno*>(okno);
        ASSERT_NE(o, nullptr) << TOdpowiedzi::Tekst(okno).toStdString();
        akcja(o);
    };
}

inline TOdpowiedzi::TAkcja Anuluj()
{
    return [](QWidget* okno) { qobject_cast<QDialog*>(okno)->reject(); };
}
