// Window fitting: translated texts are often longer than the Polish ones.
// Controls arranged by Qt layouts follow their texts by themselves; for the
// controls a window places by coordinates, each time a window becomes
// visible (once the show has finished) labels that grew push the controls
// to their right, buttons and drop-down lists too narrow for their text are
// widened, their row neighbours make room, and the window grows when a row
// runs out of space. Frameless windows are left alone.
//
// Qt has no anchors: a control placed by coordinates counts as tied to the
// left edge unless its dynamic property "kotwice" says "prawa" (tied to the
// right edge) or "rozciagnieta" (tied to both). A control managed by a
// layout counts as laid out automatically, and a container with a layout
// as one that arranges its children itself.
#pragma once

class QWidget;

// Installs the fitting for every window shown from now on (once).
void ZainstalujDopasowanieOkien();
// Fits one window now.
void DopasujOkno(QWidget* okno);
