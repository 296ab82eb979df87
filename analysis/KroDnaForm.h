// The DNA window of one person: what the separate DNA program knows of the
// person (test, chromosome map, comparisons), the refresh of the family's
// links to the DNA database and the start of the DNA program. The program
// is the one the user set in the program settings (program_dna); it starts
// only when it is an executable regular file. A DNA database path that came
// with the family file is used only after the user allowed it on this
// computer (baza_dna).
#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class TKroDb;

// The program settings of the DNA window (app/KroUstawienia.h): the DNA
// program's executable (empty: none) and the DNA database the user allowed
// on this computer.
inline constexpr const char* UstProgramDna = "program_dna";
inline constexpr const char* UstBazaDna = "baza_dna";

// True when the links were refreshed in the window.
bool PokazDna(TKroDb& db, qint64 osobaId, const QString& opis, QWidget* wlasciciel = nullptr);

// Starts the program detached in the folder; tests put their own in, an
// empty one brings back QProcess::startDetached.
using TUruchomProgramDna = std::function<void(const QString& program, const QString& folder)>;
void UstawUruchomienieProgramuDna(TUruchomProgramDna uruchom);

// The DNA program of the settings when it is an executable regular file,
// else empty.
QString ProgramDna();

class TFormDna : public QDialog {
    Q_OBJECT
public:
    TFormDna(TKroDb& db, qint64 osobaId, QWidget* wlasciciel = nullptr);

    TKroDb& Db;
    qint64 OsobaId;
    QString SciezkaBazy;
    QString SciezkaProgramu;
    bool Odswiezono = false;

    QLabel* LblOsoba;
    QLabel* LblSciezka;
    QLabel* LblProgram;
    QPlainTextEdit* MemoOpis;
    QPushButton* BtnOdswiez;
    QPushButton* BtnProgram;
    QPushButton* BtnZamknij;

    void WypelnijOknoDna();

public slots:
    void BtnOdswiezClick();
    void BtnProgramClick();

private:
    bool UzycSciezkiRodziny(const QString& sciezka);
    QString odmowiona_; // the family's path the user refused in this window
};
