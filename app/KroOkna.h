// What every window shares: the program's caption, message boxes, the
// user's text of an error, file dialog filters, buttons and grey labels, and
// the guard that runs a slot's work and shows whatever it throws, so that no
// exception leaves a slot for Qt's event loop.
#pragma once

#include "app/KroNapisy.h"

#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>

class QFileDialog;
class QLabel;
class QPushButton;
class QWidget;

// The program's name: the caption of its own message boxes.
extern const TNapis rsProgram;

// Resource texts may break their lines with CR LF (or a lone CR); a window
// shows them with LF.
QString Linie(QString tekst);

// --- Message boxes ---
// A box over the window with the text's breaks made LF; an empty caption is
// the program's. Buttons and the default one as in QMessageBox's own
// functions; the button clicked.
QMessageBox::StandardButton Komunikat(QWidget* okno, QMessageBox::Icon ikona, const QString& tytul,
    const QString& tekst, QMessageBox::StandardButtons przyciski = QMessageBox::Ok,
    QMessageBox::StandardButton domyslny = QMessageBox::NoButton);
// QMessageBox's own functions with the same arguments and answers.
QMessageBox::StandardButton Informacja(QWidget* okno, const QString& tytul, const QString& tekst,
    QMessageBox::StandardButtons przyciski = QMessageBox::Ok,
    QMessageBox::StandardButton domyslny = QMessageBox::NoButton);
QMessageBox::StandardButton Ostrzezenie(QWidget* okno, const QString& tytul, const QString& tekst,
    QMessageBox::StandardButtons przyciski = QMessageBox::Ok,
    QMessageBox::StandardButton domyslny = QMessageBox::NoButton);
QMessageBox::StandardButton Blad(QWidget* okno, const QString& tytul, const QString& tekst,
    QMessageBox::StandardButtons przyciski = QMessageBox::Ok,
    QMessageBox::StandardButton domyslny = QMessageBox::NoButton);
QMessageBox::StandardButton Pytanie(QWidget* okno, const QString& tytul, const QString& tekst,
    QMessageBox::StandardButtons przyciski = QMessageBox::Yes | QMessageBox::No,
    QMessageBox::StandardButton domyslny = QMessageBox::NoButton);
// A question with Yes and No; whether Yes was clicked. The default button is
// Yes unless given.
bool PytanieTakNie(QWidget* okno, const QString& tytul, const QString& tekst,
    QMessageBox::Icon ikona = QMessageBox::Question, QMessageBox::StandardButton domyslny = QMessageBox::Yes);

// --- Errors ---
// The text of an error for the user: the message of one of ours (EKro), the
// text of a standard exception in the program's words, a fixed text for
// anything else. The second form reads the exception being handled (call it
// inside a catch block).
QString TekstBledu(const std::exception& e);
QString TekstBledu(std::exception_ptr blad);
QString TekstBiezacegoBledu();

// Runs a slot's work; whatever it throws is shown in a box over the window
// (captioned with the given title, the program's when empty; an error box
// unless a save shows its refusals as warnings) and goes no further. Whether
// the work finished without an error.
bool Bezpiecznie(QWidget* okno, const std::function<void()>& praca, const QString& tytul = QString(),
    QMessageBox::Icon ikona = QMessageBox::Critical);

// --- File dialogs ---
// A filter of the form "label|patterns|label|patterns" (patterns split by
// ";") as Qt's name filters: each label, without a bracket of patterns of its
// own, followed by its patterns in brackets; "*.*" is every file.
QStringList FiltryDialogu(const QString& filtr);
// The same joined by ";;", for the constructor of QFileDialog.
QString FiltrDialogu(const QString& filtr);
// Lays out a file dialog of Qt's own kind so that its columns fit: the
// detail view at a size for the screen, the name column as wide as the
// longest name in the folder shown, the size and date columns as wide as
// their texts (the file type, which the filter already names, hidden). With
// najnowszeNajpierw the newest files come first. Call it after the folder
// is set.
void UlozDialogPliku(QFileDialog& dialog, bool najnowszeNajpierw = false);

// --- Controls ---
// A push button of at least the given size, and never narrower than its text
// (a translation may be longer than the Polish text the size was chosen
// for), that is no dialog's default on its own, named when a name is given.
QPushButton* Przycisk(
    const QString& tekst, QWidget* rodzic, int szerokosc = 90, int wysokosc = 28, const QString& nazwa = QString());
// A label in grey: a hint or a note beside a control.
QLabel* Szary(const QString& tekst, QWidget* rodzic, const QString& nazwa = QString());
QLabel* Szary(QLabel* etykieta);

// --- Unsaved changes ---
// What the user can change in the window's fields (line and text edits,
// combo boxes, check and radio buttons, spin boxes), as one text: equal texts
// taken before and after mean nothing was typed or chosen.
QString StanPol(const QWidget* okno);
// Asks before a window with changes not saved is closed (Cancel, Esc, the
// close button): whether they may be thrown away. The default is No.
bool OdrzucicZmiany(QWidget* okno);
