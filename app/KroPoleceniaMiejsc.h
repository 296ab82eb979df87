// The place and map commands of the main window: the places dictionary
// (whole, or the places without coordinates), the cemeteries, the maps of
// births, of one person's route and of the parishes with their base layer
// (the family setting "mapy.podklad", mirrored by the Mapy menu's radio
// items). A map page is written into export/mapy/ of the program folder and
// opened in the browser; only the page just written is opened.
#pragma once

#include <QObject>
#include <QString>

class TFormGlowne;
class TMapa;

class TPoleceniaMiejsc : public QObject {
    Q_OBJECT
public:
    // Takes the window's place, cemetery and map items and enables them.
    explicit TPoleceniaMiejsc(TFormGlowne* okno);

    // Whether the open family's maps are contour pages; ticks the radio item
    // of the layer.
    bool KonturowyPodklad();
    // Writes the map's page as nazwa + ".html" and opens it; an empty map
    // is opened only when the user wants it.
    void ZapiszIPokazMape(const TMapa& mapa, const QString& nazwa);

public slots:
    void MnuSlownikMiejscClick();
    // The places without coordinates (for the next-step panel).
    void PokazMiejscaBezWspolrzednych();
    void MnuCmentarzeClick();
    void MnuMapaUrodzenClick();
    void MnuMapaWedrowekClick();
    void MnuMapaParafiiClick();
    void MnuMapyClick();
    void MnuPodkladClick();

private:
    // The card shown again after a window that may have changed it.
    void OdswiezKarteOsoby();
    TFormGlowne& okno_;
};
