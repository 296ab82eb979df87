// The family file commands of the main window's File menu: a new empty
// family, opening another family file, renaming the open family, saving a
// part of it to a new family file, saving a verified copy and opening a
// saved copy. Each works on the window's one wrapper and leaves the window
// with the family that was open before or with the new one.
#pragma once

#include "core/KroBlad.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;
class TFormGlowne;
class TKroDb;

KRO_WYJATEK(EKroPoleceniaRodziny, EKro);


// Whether both paths name one existing file: their canonical paths (links
// resolved, the letter case as the file system keeps it) are equal. Paths
// that differ only in letter case name two files on a file system that
// tells case apart, and one on a file system that does not.
bool TenSamPlik(const QString& a, const QString& b);

// A verified copy of a family file that no wrapper of this window has open,
// in the folder, named after the file with the suffix and a time stamp; its
// path. A family file is copied as the open family is (ZrobKopie: checked
// and counted); any other file byte by byte, read back and compared.
// EKroPoleceniaRodziny, or the copy's own error, when no such copy could be
// made.
QString KopiaPliku(const QString& plik, const QString& folder, const QString& przyrostek);

class TPoleceniaRodziny : public QObject {
    Q_OBJECT
public:
    // Takes the File menu's family items of the window and enables them.
    explicit TPoleceniaRodziny(TFormGlowne* okno);

public slots:
    void MnuNowaBazaClick();
    void MnuOtworzClick();
    void MnuZmienNazweClick();
    void MnuZapiszRodzineClick();
    void MnuZapiszKopieClick();
    void MnuOtworzKopieClick();

private:
    // Reopens a family after a failed command: only a file that is still
    // there, and only when the window has none open.
    void OtworzPonownie(const QString& sciezka);
    TFormGlowne& okno_;
};
