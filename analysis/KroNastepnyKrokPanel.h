// The next-step panel at the foot of the main window's left column: the
// hints one at a time (header, counter, title, text, a link that unfolds
// the step-by-step recipe) with the hint's action button, "Dalej »" to the
// next hint and "Pomiń" to skip it; "×" hides the panel. It computes
// nothing itself: the main window hands it the list and the number of
// skipped hints and carries out what the panel signals. Browsing,
// unfolding and resizing never touch the database.
//
// The controls stand where the panel puts them (distances in Qt's
// device-independent pixels, which are the 96-dpi pixels of the design),
// and the panel's height follows its content.
#pragma once

#include "analysis/KroNastepnyKrok.h"

#include <QFrame>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TPanelNastepnyKrok : public QFrame {
    Q_OBJECT
public:
    explicit TPanelNastepnyKrok(QWidget* wlasciciel = nullptr);

    // A new list; the hint on show stays on show when its key is still in
    // the list, else the first one is shown.
    void UstawKroki(const TKroki& kroki, qint32 pominiete);

    const TKroki& Kroki() const { return kroki_; }
    int Indeks() const { return indeks_; }
    bool Rozwiniety() const { return rozwiniety_; }

    QLabel* LblNaglowek;
    QLabel* LblLicznik;
    QLabel* LblTytul;
    QLabel* LblTekst;
    QLabel* LblSzczegoly;
    QPlainTextEdit* MemPrzepis;
    QPushButton* BtnAkcja;
    QPushButton* BtnDalej;
    QPushButton* BtnPomin;
    QPushButton* BtnZamknij;

signals:
    // The action button, with the hint on show.
    void OnAkcja(const TKrok& krok);
    // "Pomiń" while a hint is shown.
    void OnPomin(const TKrok& krok);
    // The same button while no hint is shown: it then restores the skipped ones.
    void OnPrzywroc();
    // "×".
    void OnUkryj();

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* obiekt, QEvent* e) override;

private:
    // The hint on show; false (and an empty hint) outside the list.
    bool Aktualny(TKrok& krok) const;
    void PokazKrok();
    void UlozPanel();
    void BtnAkcjaClick();
    void BtnDalejClick();
    void BtnPominClick();
    void LblSzczegolyClick();

    TKroki kroki_;
    int indeks_ = 0;
    QString tytul_;
    QString tekst_;
    QString przepis_;
    bool wUkladaniu_ = false;
    qint32 pominiete_ = 0;
    bool rozwiniety_ = false;
};
