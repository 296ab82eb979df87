// The one base of the program's exceptions: each logic unit derives its own
// class (EKroDb, EKroGedRead, ...) that carries only a message.
#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

class EKro : public std::exception {
public:
    explicit EKro(const QString& komunikat) : komunikat_(komunikat), utf8_(komunikat.toUtf8()) {}
    const QString& Komunikat() const noexcept { return komunikat_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString komunikat_;
    QByteArray utf8_;
};

// Declares an exception class of a unit: KRO_WYJATEK(EKroDb, EKro);
#define KRO_WYJATEK(Nazwa, Baza)                                                                   \
    class Nazwa : public Baza {                                                                    \
    public:                                                                                        \
        using Baza::Baza;                                                                          \
    }
