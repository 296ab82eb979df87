// The import, check, compatibility, undo and export commands of the main
// window's File menu. The whole-file GEDCOM import asks for the file and the
// append-or-empty choice and shows the outcome in the summary window; the
// import itself, with its journal batch and the emptying as one unit of
// work, is ImportujGedDoRodziny.
#pragma once

#include "gedcom/KroGedDoRodziny.h"

#include <QObject>
#include <QString>
#include <QStringList>

class TFormGlowne;

// An import's warnings for a short message: the first 20, then the count of
// those left out. (The import itself ends with the summary window, which
// lists them all.)
QString UwagiDoKomunikatu(const QStringList& uwagi);

class TPoleceniaImportu : public QObject {
    Q_OBJECT
public:
    // Takes the window's import, check, undo and export items and enables
    // them; the items whose importer is still missing stay disabled.
    explicit TPoleceniaImportu(TFormGlowne* okno);

public slots:
    void MnuImportClick();
    void MnuImportGedClick();
    void MnuSprawdzGedClick();
    void MnuZgodnoscClick();
    void MnuZestawImportClick();
    void MnuImportOsobyClick();
    void MnuCofnijImportClick();
    void MnuKolejkaImportuClick();
    void MnuEksportGedClick();

private:
    // The append-or-empty question of a family that holds persons.
    TWyborImportu WyborImportu(qint64 osob);
    QString WybierzPlikGed(const QString& tytul);
    QString WybierzPlik(const QString& tytul, const QString& filtr);
    QString FolderRaportow() const;
    void PokazBladImportu(const EKroGedDoRodziny& e);
    TFormGlowne& okno_;
};
