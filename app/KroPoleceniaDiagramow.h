// The family diagram commands of the Diagramy menu: a new diagram and the
// saved diagrams listed under it. Each asks the diagram options and then
// writes the HTML page or the PDF, or shows the diagram on screen; the list
// of saved diagrams is rebuilt whenever the menu opens and after every
// options dialog.
#pragma once

#include <QObject>
#include <QString>

class TFormGlowne;
class QAction;

class TPoleceniaDiagramow : public QObject {
    Q_OBJECT
public:
    // Takes the window's diagram items and enables them.
    explicit TPoleceniaDiagramow(TFormGlowne* okno);

    // The saved diagrams as menu items after "Zapisane diagramy:"; each
    // item's data is the diagram's id.
    void OdswiezMenuDiagramow();

public slots:
    void MnuDiagramNowyClick();
    void MnuDiagramZapisanyClick();
    void MnuDiagramyClick();

private:
    void UtworzDiagram(qint64 definicjaId);
    QString WybierzPlik(const QString& tytul, const QString& nazwa, const QString& filtr, const QString& rozszerzenie);
    TFormGlowne& okno_;
};
