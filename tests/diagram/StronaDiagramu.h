// A small family for the diagram page and PDF tests: Adam Kowal and Ewa
// Nowak, their son Jan Kowal (the proband), his wife Maria Wiśniewska and
// their children Piotr and Zofia; built, laid out and ready to write.
#pragma once

#include "diagram/KroDiagram.h"
#include "diagram/KroDiagramLayout.h"
#include "tests/TestUtil.h"
#include "tests/diagram/DiagramTestowy.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <memory>

class TStronaDiagramuTestu : public TDiagramTestu {
protected:
    void SetUp() override
    {
        adam_ = M(QStringLiteral("Adam"));
        ewa_ = K(QStringLiteral("Ewa"));
        jan_ = M(QStringLiteral("Jan"));
        maria_ = K(QStringLiteral("Maria"), QStringLiteral("Wiśniewska"));
        piotr_ = M(QStringLiteral("Piotr"));
        zofia_ = K(QStringLiteral("Zofia"), QStringLiteral("Kowal"));
        Zdarzenie(adam_, QStringLiteral("death"), 1950);
        Zdarzenie(ewa_, QStringLiteral("death"), 1960);
        Zdarzenie(jan_, QStringLiteral("death"), 1990);
        Zdarzenie(maria_, QStringLiteral("death"), 1995);
        Zdarzenie(piotr_, QStringLiteral("death"), 2001);
        Zdarzenie(zofia_, QStringLiteral("birth"), 1980); // living
        const qint64 u1 = Para(adam_, ewa_);
        Dziecko(u1, jan_);
        const qint64 u2 = Para(jan_, maria_);
        Dziecko(u2, piotr_);
        Dziecko(u2, zofia_);
    }

    // Builds and lays out a diagram of the family.
    void Zbuduj(TTrybDiagramu tryb = tdOsoba, qint64 probant = 0, bool utajnij = false,
        const TOpcjeUkladu& uklad = DomyslneOpcjeUkladu())
    {
        uklad_.reset();
        model_ = std::make_unique<TKroDiagram>(&db_);
        TOpcjeDiagramu o;
        o.Tryb = tryb;
        o.Probant = probant ? probant : (tryb == tdPelny ? 0 : jan_);
        o.Utajnij = utajnij;
        model_->Zbuduj(o);
        uklad_ = std::make_unique<TKroDiagramLayout>(model_.get());
        uklad_->Oblicz(uklad);
    }

    // KRO_ZAPISZ_PROBKI=folder keeps an output there to be looked at.
    static void Zachowaj(const QString& plik)
    {
        if (!qEnvironmentVariableIsEmpty("KRO_ZAPISZ_PROBKI")) {
            const QString cel
                = qEnvironmentVariable("KRO_ZAPISZ_PROBKI") + QLatin1Char('/') + QFileInfo(plik).fileName();
            QFile::remove(cel);
            QFile::copy(plik, cel);
        }
    }

    qint64 adam_ = 0, ewa_ = 0, jan_ = 0, maria_ = 0, piotr_ = 0, zofia_ = 0;
    std::unique_ptr<TKroDiagram> model_;
    std::unique_ptr<TKroDiagramLayout> uklad_;
};

inline bool JestPoppler()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty();
}
