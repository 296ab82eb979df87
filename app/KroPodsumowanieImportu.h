// The summary a whole-file GEDCOM import ends with: the counts of the file
// against the family in a table, the detail counters, and every warning the
// importer kept in a list that scrolls, with the count of those it only
// counted and a button that saves the summary with all its warnings as a
// text file. The window can be resized and opens no taller than the screen.
#pragma once

#include "gedcom/KroGedDoRodziny.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

class TFormPodsumowanieImportu : public QDialog {
    Q_OBJECT
public:
    explicit TFormPodsumowanieImportu(const TWynikImportuGed& wynik, QWidget* wlasciciel = nullptr);

    QTableWidget* TabLiczby;
    QTableWidget* TabSzczegoly;
    QLabel* LblUwagi;
    QListWidget* LstUwagi;
    QLabel* LblPominiete;
    QPushButton* BtnZapiszUwagi;
    QPushButton* BtnOk;

    // The text a file gets (its lines end with CR LF there): the report,
    // then every warning kept and the count of those left out.
    QString Tekst() const;
    // Writes Tekst() to the file as UTF-8; false when it cannot be written,
    // with the reason in the program's words in powod.
    bool ZapiszUwagi(const QString& plik, QString& powod) const;

public slots:
    void BtnZapiszUwagiClick();

private:
    QString raport_;
    QStringList uwagi_;
    qint64 pominiete_ = 0;
};

// Shows the summary modally.
void PokazPodsumowanieImportu(const TWynikImportuGed& wynik, QWidget* wlasciciel);
