// The on-screen keyboard: a small tool window of letter buttons for one
// alphabet at a time, typing into the text field that has the caret in the
// window it belongs to. Ctrl+Shift+K toggles it anywhere in the program;
// editing windows open it for the language of a field.
#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QCheckBox;
class QComboBox;

// The alphabets: 23, in table order.
inline constexpr int IleAlfabetow = 23;
// The first alphabet serving the language code; -1 for none or an empty code.
int AlfabetJezyka(const QString& jezyk);
// Empty for an index outside 0..22.
QString NazwaAlfabetu(int nr);
QString KodAlfabetu(int nr);
QString LiteryAlfabetu(int nr);
// The alphabets the setting klawiatury offers, sorted by their names.
QList<int> WybraneAlfabety();
// The letter of a key with capitals on: upper case unless that changes its
// length ("ß" stays).
QString WielkaLiteraKlawisza(const QString& litera);

class TFormKlawiatura : public QWidget {
    Q_OBJECT
public:
    TFormKlawiatura(QWidget* formularz, int alfabet);

    QPointer<QWidget> Formularz;
    QList<int> Alfabety;
    QComboBox* CbAlfabet;
    QCheckBox* ChkWielkie;
    QWidget* PanelKlawiszy;

    void BudujKlawisze();
    // Types the text into the field with the caret; false when there is none.
    bool WstawTekst(const QString& tekst);
    // The letters of the buttons now, in order.
    QStringList Klawisze() const;

private:
    void ZmianaWyboru();
};

// Toggles the keyboard for a window; jezyk: the field's language code or empty.
void PokazKlawiature(QWidget* okno, const QString& jezyk = QString());
// The keyboard open now; null when none.
TFormKlawiatura* OtwartaKlawiatura();
// Closes the open keyboard.
void ZamknijKlawiature();
// The alphabet choice dialog; true when confirmed with OK.
bool WybierzAlfabety(QWidget* wlasciciel = nullptr);
// Installs Ctrl+Shift+K and the memory of the last text field (once).
void ZainstalujSkrotKlawiatury();
