// The Archiwum menu's commands over the whole media store: "Fotografie..."
// (the photos, once a family is open) and "Dokumenty..." (every other kind);
// each opens the documents store window and afterwards empties the
// thumbnail cache and refills the card's tabs that show files.
#pragma once

#include <QObject>

class TFormGlowne;

class TPoleceniaMediow : public QObject {
    Q_OBJECT
public:
    // Takes the window's MnuFotografie and MnuDokumenty and enables them.
    explicit TPoleceniaMediow(TFormGlowne* okno);

public slots:
    void MnuFotografieClick();
    void MnuDokumentyClick();

private:
    TFormGlowne& okno_;
};
