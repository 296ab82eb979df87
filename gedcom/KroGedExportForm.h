// The GEDCOM export window: the dialect with its description, living-person
// protection, sources and documents, the submitter and the file; each export
// runs the writer and shows its summary, and the window stays open for the
// next one. The writer replaces a file only when its whole run succeeded.
#pragma once

#include "gedcom/KroGedTags.h"

#include <QDate>
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TKroDb;

// Opens the window over the open family; folder is the program folder.
void PokazEksportGed(TKroDb& db, const QString& folder, QWidget* wlasciciel = nullptr);

// The description of a dialect (an index other than 0, 1 or 2 gives the last one).
QString OpisStandardu(int indeks);
// The part of the default file name that names the dialect ("551", "7", ...).
QString CzescNazwyStandardu(int indeks);

class TFormEksportGed : public QDialog {
    Q_OBJECT
public:
    TFormEksportGed(TKroDb& db, const QString& folder, QWidget* wlasciciel = nullptr);

    TKroDb& Db;
    QString Folder; // the program folder, with a trailing "/"

    QLabel* LblStandard;
    QComboBox* CbStandard;
    QLabel* LblOpis;
    QCheckBox* ChkChron;
    QCheckBox* ChkZrodla;
    QCheckBox* ChkDokumenty;
    QLabel* LblAutor;
    QLineEdit* EdtAutor;
    QLabel* LblPlik;
    QLineEdit* EdtPlik;
    QPushButton* BtnPrzegladaj;
    QLabel* LblRaport;
    QPlainTextEdit* MemRaport;
    QPushButton* BtnEksportuj;
    QPushButton* BtnZamknij;

    int WybranyStandard() const;
    void UstawDomyslnyPlik();
    // The folder of the default file: export/ of the program folder when it exists.
    QString KatalogDomyslny() const;
    // The file an export goes to: the trimmed text, a name without a folder
    // taken inside the default folder; empty when nothing was typed.
    QString PlikDocelowy() const;
    // The date in the default file name; today when not set (tests set it).
    QDate Dzis;

public slots:
    void CbStandardChange();
    void BtnPrzegladajClick();
    void BtnEksportujClick();
};
