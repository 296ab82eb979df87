// The Archiwum and Osoby menus' dictionary commands: parishes and registry
// offices, states, the addresses of persons, the four archive dictionaries,
// historical events, surname variants and given names. Each checks that a
// family is open, opens its window on the family and then refreshes what
// the main window shows.
#pragma once

#include <QObject>
#include <QString>

class TFormGlowne;

class TPoleceniaArchiwum : public QObject {
    Q_OBJECT
public:
    // Takes the window's dictionary items and enables them.
    explicit TPoleceniaArchiwum(TFormGlowne* okno);

    // One archive dictionary ("occupation", "employer", "school",
    // "military_unit").
    void PokazSlownikArchiwum(const QString& rodzaj);
    // The card of the person shown read again (nothing without one).
    void OdswiezKarteOsoby();

public slots:
    void MnuParafieClick();
    void MnuPanstwaClick();
    void MnuAdresyClick();
    void MnuZawodyClick();
    void MnuZakladyClick();
    void MnuSzkolyClick();
    void MnuJednostkiClick();
    void MnuWydHistoryczneClick();
    void MnuNazwiskaClick();
    void MnuImionaClick();

private:
    // The person list read again and the person shown selected again.
    void OdswiezListe();

    TFormGlowne& okno_;
};
