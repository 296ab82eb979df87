// The compatibility window: the tag inventory of one GEDCOM file as a list
// (which tags, where they stand, how often, where they come from, what the
// program does with each, an example), with mapping a tag that needs a
// decision, removing a mapping and saving the text report. Mappings are
// written at once; the stored inventory (ged_tag_seen) only by
// SprawdzPlikGed.
#pragma once

#include "gedcom/KroGedValidate.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class TKroDb;

// After an import, with the inventory just taken (and what the file repeats).
void PokazZgodnosc(TKroDb& db, const TZnacznikiPliku& spis, const QString& nazwaPliku, const QString& folderRaportu,
    QWidget* wlasciciel = nullptr, const QStringList& powtorzenia = {});
// The stored inventory of the file last imported or examined.
void PokazOstatniaZgodnosc(TKroDb& db, const QString& folderRaportu, QWidget* wlasciciel = nullptr);
// Examines a file without importing it: reads it, stores its inventory and
// shows it. A reader error (EKroGedRead) reaches the caller with nothing stored.
void SprawdzPlikGed(TKroDb& db, const QString& nazwaPliku, const QString& folderRaportu, QWidget* wlasciciel = nullptr);

// The report's proposed file name: "zgodnosc_" and the file's base name.
QString NazwaRaportuZgodnosci(const QString& nazwaPliku);

class TFormZgodnosc : public QDialog {
    Q_OBJECT
public:
    TFormZgodnosc(TKroDb& db, const TZnacznikiPliku& spis, const QString& nazwaPliku, const QString& folderRaportu,
        QWidget* wlasciciel = nullptr);

    TKroDb& Db;
    TZnacznikiPliku Spis;
    QString NazwaPliku, FolderRaportu;
    // What the file repeats (PowtorzeniaWPliku), told under the summary and in the report.
    QStringList Powtorzenia;

    QLabel* LblPlik;
    QLabel* LblPodsumowanie;
    QLabel* LblOstrzezenie;
    QCheckBox* ChkTylkoDecyzje;
    QTreeWidget* LvZnaczniki;
    QPushButton* BtnMapuj;
    QPushButton* BtnUsun;
    QPushButton* BtnRaport;
    QPushButton* BtnZamknij;

    void Wypelnij();
    void Podsumuj();
    // What the program does with an entry, as the list shows it.
    QString CoRobi(const TZnacznikPliku& z) const;
    // The inventory index of the selected row; -1 when none.
    int Wybrany() const;
    // Writes the report (byte order mark and UTF-8) through a temporary
    // file; false with the reason when it could not be written.
    bool ZapiszRaport(const QString& plik, QString& blad) const;

public slots:
    void BtnMapujClick();
    void BtnUsunClick();
    void BtnRaportClick();
};
