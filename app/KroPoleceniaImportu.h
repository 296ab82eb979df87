// The import, check, compatibility, undo and export commands of the main
// window's File menu. The whole-file GEDCOM import asks for the file and the
// append-or-empty choice and shows the outcome; the import itself, with its
// journal batch and the emptying as one unit of work, is
// ImportujGedDoRodziny.
#pragma once

#include "gedcom/KroGedDoRodziny.h"

#include <QObject>
#include <QString>
#include <QStringList>

class TFormGlowne;

// The lines of an import's warnings that the final message lists: the first
// 20, then the count of those left out.
QString UwagiDoKomunikatu(const QStringList& uwagi);

class TPoleceniaImportu : public QObject {
    Q_OBJECT
public:
    // Takes the window's import, check, undo and export items and enables
    // them; the items whose importer is still missing stay disabled.
    explicit TPoleceniaImportu(TFormGlowne* okno);

public slots:
    void MnuImportGedClick();
    void MnuSprawdzGedClick();
    void MnuZgodnoscClick();
    void MnuCofnijImportClick();
    void MnuEksportGedClick();

private:
    // The append-or-empty question of a family that holds persons.
    TWyborImportu WyborImportu(qint64 osob);
    QString WybierzPlikGed(const QString& tytul);
    QString FolderRaportow() const;
    TFormGlowne& okno_;
};
