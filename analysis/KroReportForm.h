// The research-plan report as text: shown, printed on the system's current
// printer, written as a PDF or as a text file. A check box adds the plans
// already done. What is printed or saved is always what the preview shows.
#pragma once

#include "core/KroBlad.h"
#include "outputs/KroRaportPdf.h"

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QPainter;
class QPlainTextEdit;
class QPrinter;
class QPushButton;
class TKroDb;

KRO_WYJATEK(EKroReportForm, EKro);

void PokazRaportPlanow(TKroDb& db, const QString& katalogEksportu, QWidget* wlasciciel = nullptr);

// Paints the rows on the pages of a printer of the resolution (dots per
// inch) whose printable area is strona (device pixels); nowaStrona ends a
// page and starts the next one. The number of pages.
int MalujRaport(QPainter& p, const QRect& strona, int dpiX, int dpiY, const TWierszeRaportu& wiersze,
    const std::function<void()>& nowaStrona);

// The path with the extension (".pdf") appended when its file name has
// none; a name with another extension is kept.
QString ZRozszerzeniem(const QString& sciezka, const QString& rozszerzenie);

class TFormRaport : public QDialog {
    Q_OBJECT
public:
    TFormRaport(TKroDb& db, const QString& katalogEksportu, QWidget* wlasciciel = nullptr);

    TKroDb& Db;
    QString KatalogEksportu;
    TWierszeRaportu FWiersze;

    QPlainTextEdit* MemPodglad;
    QWidget* PanelDol;
    QPushButton* BtnDrukuj;
    QPushButton* BtnPdf;
    QPushButton* BtnTekst;
    QCheckBox* ChkGotowe;
    QPushButton* BtnZamknij;

    // The printer a print goes to: the system's current one, none when the
    // system has no printer.
    std::function<std::unique_ptr<QPrinter>()> Drukarka;
    // Starts the next page of a print job; false when the printer refuses.
    std::function<bool(QPrinter&)> NowaStronaWydruku;
    // Ends a print job broken by an error, so that no half of it is sent.
    std::function<void(QPrinter&)> PrzerwijWydruk;

    void ZbudujRaport();
    void DrukujRaport();

public slots:
    void ChkGotoweChange();
    void BtnDrukujClick();
    void BtnPdfClick();
    void BtnTekstClick();

private:
    // The save dialog's path with its extension; empty when cancelled or
    // when the user would not replace the file there.
    QString SciezkaZapisu(const QString& tytul, const QString& filtr, const QString& rozszerzenie);
};
