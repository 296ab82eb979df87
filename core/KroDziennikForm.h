// The journal window "Dziennik zmian": the batches of the change journal
// newest first, narrowed to the current person or by a search text, with
// the full list of each batch's changes and the commands to undo a batch,
// give it a reason, clear old batches, set the automatic clearing and export
// the list. Also the small dialog that asks why a source-backed fact
// changes, which the program gives the journal as its reason question
// (TOknaRdzenia in core/KroDziennik.h).
#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTreeWidget;
class QWidget;
class TKroDb;

// One listed batch.
struct TWpisDziennika {
    qint64 Id = 0;
    QString Rodzaj;
    QString Etykieta;
    QString Opis; // the label, or the first change line
    QString Powod;
    QString Stan;
    QString Rozpoczeto; // local time
    QString Cofniecie; // local time, empty when not undone
    QString PlikZrodlowy;
    QString Podsumowanie;
    qint32 IleZmian = 0;
};
using TWpisyDziennika = QList<TWpisDziennika>;

QString EtykietaRodzajuWpisu(const QString& rodzaj);
QString EtykietaStanuWpisu(const QString& stan);

// The finished batches, newest first, at most limit; with osobaId ≥ 1 only
// those that touched the person; the text filter (letter case ignored)
// applies to the newest limit batches. Empty without an open journal.
TWpisyDziennika WpisyDziennika(TKroDb& db, qint64 osobaId, const QString& filtr, int limit);

// Shows the journal window modally; true when a batch was undone in it.
// poCofnieciu is called after each batch undone there, while the window is
// still open (the owner refreshes what it shows of the family).
bool PokazDziennik(TKroDb& db, qint64 osobaId, const QString& osobaOpis, QWidget* wlasciciel = nullptr,
    const std::function<void()>& poCofnieciu = {});
// Asks why a source-backed fact changes (opis: the changed facts); true with
// the trimmed reason in powod, false on Cancel. A blank answer is refused.
bool ZapytajOPowodZmiany(const QString& opis, QString& powod);

class TFormDziennik : public QDialog {
    Q_OBJECT
public:
    TFormDziennik(TKroDb& db, QWidget* wlasciciel = nullptr);

    TKroDb& Db;
    qint64 OsobaId = 0;
    QString OsobaOpis;
    TWpisyDziennika Wpisy;
    bool Cofnieto = false;
    // Called after each batch undone here; unset: nothing.
    std::function<void()> PoCofnieciu;

    QWidget* PanelGora;
    QLabel* LblOpis;
    QLabel* LblFiltr;
    QLineEdit* EdtFiltr;
    QCheckBox* ChkOsoba;
    QPushButton* BtnEksport;
    QSplitter* Rozdzielacz;
    QTreeWidget* LvWpisy;
    QPlainTextEdit* MemoSzczegoly;
    QWidget* PanelDol;
    QPushButton* BtnCofnij;
    QPushButton* BtnPowod;
    QPushButton* BtnWyczysc;
    QPushButton* BtnAuto;
    QPushButton* BtnZamknij;
    QLabel* LblIle;

    // The selected entry; null when none.
    const TWpisDziennika* Wybrany() const;
    void WczytajWpisy();

    // The export's lines for the entries listed now.
    QStringList TekstEksportu();
    // Writes the export to the file; false when it cannot be written.
    bool ZapiszEksport(const QString& plik);

public slots:
    void LvWpisySelectItem();
    void EdtFiltrChange();
    void ChkOsobaClick();
    void BtnCofnijClick();
    void BtnPowodClick();
    void BtnWyczyscClick();
    void BtnAutoClick();
    void BtnEksportClick();

protected:
    void showEvent(QShowEvent* zdarzenie) override;

private:
    void FormShow();
    void UstawKolumny();
    void PokazSzczegoly();
    bool pokazany_ = false;
};
