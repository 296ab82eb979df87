// The import, check, compatibility, undo and export commands of the main
// window's File menu. A whole-file GEDCOM import reads the file before it
// asks anything, empties the family only after a verified copy of it lies in
// Backup/, and writes everything inside one journal batch that the undo takes
// back whole.
#pragma once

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
    // The append-or-empty question; false when nothing is to be imported.
    // An emptied family leaves the path of its verified copy in kopia.
    bool WyborImportu(QString& kopia);
    // Puts the copy back in place of the family after a failed import.
    void PrzywrocRodzine(const QString& kopia);
    QString WybierzPlikGed(const QString& tytul);
    QString FolderRaportow() const;
    TFormGlowne& okno_;
};
