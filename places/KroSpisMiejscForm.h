// The search window over the place index: in pick mode the place editor
// asks it for one entry by name and country; in batch mode it is the
// chooser of the bulk fill, showing the candidates of one family place with
// save, skip and quit. The search waits for a pause in typing.
//
// Writes nothing; the batch's chooser only answers.
#pragma once

#include "places/KroMiejsca.h"
#include "places/KroSpisyMiejsc.h"

#include <QDialog>

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeWidget;
class QWidget;

// Whether any place index is present; with powiadom, when none is, the user
// is told where the index files belong.
bool SaSpisy(bool powiadom, QWidget* wlasciciel = nullptr);
// The index searched for the name in pick mode; true with the chosen entry.
bool WybierzZeSpisu(const QString& nazwa, TPozycjaSpisu& pozycja, QWidget* wlasciciel = nullptr);
// The chooser of the bulk fill: 0 with the chosen entry, 1 to skip the
// place (also Save without a selection), 2 to quit the batch.
qint32 KtoreTo(const TMiejsceSlownika& miejsce, const TPozycjeSpisu& kandydaci, qint32 pozostalo,
    TPozycjaSpisu& pozycja, QWidget* wlasciciel = nullptr);

// The kind column of a hit: the camp description, the PRNG kind, or the
// GeoNames feature code in words.
QString OpisRodzajuPozycji(const TPozycjaSpisu& p);

class TFormSpisMiejsc : public QDialog {
    Q_OBJECT
public:
    TFormSpisMiejsc(bool wsadowy, QWidget* wlasciciel = nullptr);

    bool Wsadowy;
    qint32 Wynik; // batch: 0 save, 1 skip, 2 quit
    bool ZapisProgramu = false; // the program writes the name box: no search
    TPozycjeSpisu Trafienia;
    TSpisy Spisy; // behind the country list's items from 1 on

    QLineEdit* EdtNazwa;
    QComboBox* CbPanstwo;
    QTreeWidget* LvWyniki;
    QLabel* LblStan;
    QLabel* LblZrodla;
    QPushButton* BtnMapa;
    QPushButton* BtnWybierz = nullptr; // pick mode
    QPushButton* BtnAnuluj = nullptr;
    QPushButton* BtnZapisz = nullptr; // batch mode
    QPushButton* BtnPomin = nullptr;
    QPushButton* BtnWyjdz = nullptr;
    QTimer* TmrSzukaj;

    // Writes the name box without starting a search.
    void UstawNazwe(const QString& nazwa);
    void Szukaj();
    void PokazWyniki();
    // The selected hit's index in Trafienia; -1 when none.
    int Wybrany() const;

public slots:
    void BtnWybierzClick();
    void BtnMapaClick();
    void BtnPominClick();
    void BtnWyjdzClick();

protected:
    // Esc: Cancel in pick mode, Skip in batch mode (the frame's close
    // button quits the batch).
    void keyPressEvent(QKeyEvent* e) override;
};
