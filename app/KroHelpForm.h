// The manual viewer: the text manual docs/instrukcja.txt of the program
// folder with the list of its chapters, and the full HTML manual opened in
// the system's browser. Both files come in language variants
// (instrukcja.en.txt beside instrukcja.txt).
#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QUrl;
class QWidget;

// The file's language variant for the language of the texts now in force:
// the name with "." and the language code before its extension when that
// file exists; otherwise the file itself (also for Polish).
QString WariantJezykowyPliku(const QString& sciezka);
// docs/instrukcja.txt in the program folder (its language variant) when the
// Polish file is there; otherwise the same path under the working folder
// with its variant, whether it exists or not.
QString SciezkaInstrukcji();
// instrukcja.html in the program folder itself, else under the working
// folder, each with its language variant.
QString SciezkaPelnejInstrukcji();
// A chapter heading: after trimming longer than 4 characters, beginning and
// ending with "=="; the title is the text between the marks, trimmed.
bool NaglowekRozdzialu(const QString& linia, QString* tytul = nullptr);

// Opens an address (a page or a local file) with the program the system
// associates with it; true when it was handed over. Tests put their own in
// place of the system's.
using TOtwarcieAdresu = std::function<bool(const QUrl&)>;
void UstawOtwarcieAdresu(const TOtwarcieAdresu& otwarcie);
bool OtworzAdres(const QUrl& adres);

class TFormPomoc : public QDialog {
    Q_OBJECT
public:
    explicit TFormPomoc(QWidget* rodzic = nullptr);

    QWidget* PanelLewy;
    QLabel* LblSpis;
    QListWidget* LbRozdzialy;
    QSplitter* SplitPion;
    QPlainTextEdit* MemoTresc;
    QWidget* PanelDol;
    QLabel* LblSkad;
    QPushButton* BtnPelna;
    QPushButton* BtnZamknij;
    // For each chapter the number of its heading line in the text.
    QList<int> PoczatkiRozdzialow;

    void WczytajInstrukcje();
    void BrakInstrukcji(const QString& sciezka);

public slots:
    void LbRozdzialyClick();
    void BtnPelnaClick();

protected:
    void showEvent(QShowEvent* e) override;
};

// The manual viewer, modal, without an owner, centred on the active window.
void PokazInstrukcje();
