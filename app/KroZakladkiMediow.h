// The card's documents and photos tabs: the files around the person on the
// card as thumbnail tiles (made on the thread pool, so a card of many
// photos shows at once and fills as they come), the gallery over a tab's
// files, the buttons that manage the person's files and the photo pop-up
// menu (profile photo, face crop, marking another person, caption,
// detaching). Part of the main window: it reads the card's events and
// unions for the origin of each file.
#pragma once

#include "sources/KroGaleriaForm.h"
#include "sources/KroMedia.h"

#include <QObject>
#include <QString>

class QLabel;
class QMenu;
class QScrollArea;
class QWidget;
class TFormGlowne;

// A tile: 200 x 232 with the picture (184 x 148), the name and the caption.
constexpr int kKafelekW = 200, kKafelekH = 232, kObrazKafelkaW = 184, kObrazKafelkaH = 148;
// Columns of tiles in a box of that client width: (width - 12) div 212, at least 1.
int KolumnyKafelkow(int szerokosc);

class TZakladkiMediow : public QObject {
    Q_OBJECT
public:
    // Takes the tabs' boxes, buttons and the photo menu of the window.
    explicit TZakladkiMediow(TFormGlowne* okno);

    TMediaOsobyLista FDokumenty, FZdjecia;
    // The tile the photo menu was opened on (-1: none).
    int FKafelekMenu = -1;
    // Thumbnails still being made.
    int FOczekujace = 0;

    void WypelnijDokumenty(qint64 id);
    void WypelnijZdjecia(qint64 id);
    // Both tabs emptied (no person on the card).
    void Wyczysc();
    void UstawPolecenia();

    QString NazwaMedium(const TMediumOsoby& m) const;
    QString PodpisMedium(const TMediumOsoby& m) const;
    QString PochodzenieMedium(const TMediumOsoby& m) const;
    void PokazKafelekWGalerii(const TMediaOsobyLista& lista, int start);
    bool WybraneZdjecie(int& indeks) const;
    qint64 PowiazanieOsobyNaZdjeciu(int indeks);

public slots:
    void BtnDokOsobyClick();
    void BtnZdjeciaOpisyClick();
    void MnuZdjProfiloweClick();
    void MnuZdjZdejmijProfilClick();
    void MnuZdjKadrClick();
    void MnuZdjOznaczClick();
    void MnuZdjOdepnijClick();

protected:
    bool eventFilter(QObject* obiekt, QEvent* e) override;

private:
    void BudujKafelki(QScrollArea* pole, const TMediaOsobyLista& lista, bool zdjecia);
    void UlozKafelki(QScrollArea* pole);
    void UstawObraz(QLabel* obraz, const TMediumOsoby& m);
    TFormGlowne& okno_;
};
