// The next-step panel of the main window: the panel under the person list,
// its switch in the Help menu (the program setting "panel_nastepny_krok",
// "0" hides it), the command "To ja" that tells the program which person
// is the user, and what the panel's buttons do: a hint's action runs the
// window's own command for it, a skip or a restore goes to the hints, and
// every one of them ends with a refresh.
//
// The panel is refreshed when a family is opened or closed, after every
// change of the family that reloads the person list (an add, edit, delete,
// merge, import or undo all do), after the validator and a backup, and
// after each of its own events. A failed refresh only hides the panel.
#pragma once

#include <QObject>

class TFormGlowne;
class TPanelNastepnyKrok;
struct TKrok;

class TPoleceniaKroku : public QObject {
    Q_OBJECT
public:
    // Makes the panel at the foot of the window's left column (hidden
    // until a family is open), ticks the Help menu's switch from the
    // setting and enables it and "To ja".
    explicit TPoleceniaKroku(TFormGlowne* okno);

    TPanelNastepnyKrok* Panel() const { return panel_; }

    // The hints built anew and shown, when a family is open and the panel
    // wanted; else the panel hidden.
    void OdswiezPanelKroku();
    // The refresh, only when the family changed since the last one (the
    // person list reloads also for a search).
    void OdswiezPoZmianieRodziny();

public slots:
    void MnuToJaClick();
    void MnuPanelKrokuClick();
    void PanelKrokuAkcja(const TKrok& krok);
    void PanelKrokuPomin(const TKrok& krok);
    void PanelKrokuPrzywroc();
    void PanelKrokuUkryj();

private:
    // The person of a hint in the list (the search emptied when it hides
    // the person), with the card's tab brought to the front.
    void IdzDoOsoby(qint64 osoba, QWidget* zakladka);
    // Runs a menu command of the window as its item does; nothing when the
    // command is disabled.
    void Uruchom(const char* polecenie);
    // What a refresh last saw of the family: the connection, its changes
    // and the file's version.
    struct TStan {
        const void* Uchwyt = nullptr;
        qint64 Zmiany = -1;
        qint64 Wersja = -1;
        bool operator==(const TStan&) const = default;
    };
    TStan StanRodziny() const;

    TFormGlowne& okno_;
    TPanelNastepnyKrok* panel_;
    TStan stan_;
};
