// The tree and fan commands of the main window's Persons menu: a
// descendants tree, an ancestors tree (HTML page or PDF) and an ancestor fan
// chart (HTML or PDF) of the person on the card. Each asks its options, the
// file, writes it in the chosen output language and offers to open it.
#pragma once

#include <QObject>
#include <QString>

class TFormGlowne;

class TPoleceniaWykresow : public QObject {
    Q_OBJECT
public:
    // Takes the window's tree and fan items and enables them.
    explicit TPoleceniaWykresow(TFormGlowne* okno);

public slots:
    void MnuDrzewoPotomkowClick();
    void MnuDrzewoPrzodkowClick();
    void MnuWachlarzClick();

private:
    void ZapiszDrzewo(bool przodkowie);
    void ZapiszWachlarz();
    // The person on the card; false (after telling why) when there is none.
    bool WymagajOsoby();
    // The save dialog in the export folder; empty on cancel. A name without
    // an extension gets the given one.
    QString WybierzPlik(const QString& tytul, const QString& nazwa, const QString& filtr, const QString& rozszerzenie);
    TFormGlowne& okno_;
};
