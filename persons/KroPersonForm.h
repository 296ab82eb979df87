// The person editor: names, sex, life status, note, the name forms in other
// languages with the Latin rendering of Cyrillic names, the profile photo,
// and every event and attribute of the person in six tabs, edited through
// the entry editor. The window works on a copy; "Zapisz" writes the person
// with all its entries in one transaction of the person store and keeps
// the window open with the user's input when that fails.
#pragma once

#include "core/KroStore.h"
#include "core/KroZycie.h"

#include <QDialog>
#include <QVector>

#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QWidget;
class TKroDb;

// The person editor: for an id of 0 or less a new person with the surname,
// maiden name and sex presets. The saved person's id, 0 when cancelled; the
// editor saves the person itself.
using TEdytujOsobe = std::function<qint64(
    TKroDb& db, qint64 id, const QString& nazwisko, const QString& rodowe, const QString& plec, QWidget* wlasciciel)>;

// The windows the person windows open one another through, and those of
// other libraries they open: the person editor behind the person picker's
// new-person buttons and the union editor's child rows, the union editor
// behind the person editor's union button, the couple's description behind
// the union editor's. Set once at start by the program (PolaczOkna in app/KroMainForm.h);
// tests may set their own. A button whose window is not set is disabled.
struct TOknaOsoby {
    // EdytujOsobe below.
    TEdytujOsobe EdytujOsobe;
    // The union editor of union zwiazekId seen from person osobaId; the
    // union id when it saved, 0 when cancelled. It saves on its own.
    std::function<qint64(TKroDb& db, qint64 zwiazekId, qint64 osobaId, QWidget* wlasciciel)> EdytujZwiazek;
    // The couple's description of a union (its full and short text): read,
    // edited in the biography window (true when confirmed) and saved. It
    // comes with the biography windows; while any part is unset, the union
    // editor's "Opis związku..." is disabled.
    struct TOpisZwiazku {
        std::function<void(TKroDb& db, qint64 zwiazekId, QString& pelny, QString& krotki)> Wczytaj;
        std::function<bool(TKroDb& db, const QString& tytul, const QString& para, qint64 zwiazekId, QString& pelny,
            QString& krotki, QWidget* wlasciciel)>
            Edytuj;
        std::function<void(TKroDb& db, qint64 zwiazekId, const QString& pelny, const QString& krotki)> Zapisz;
    } OpisZwiazku;
};
void UstawOknaOsoby(const TOknaOsoby& okna);
const TOknaOsoby& OknaOsoby();

// Creates (id 0 or less, with the surname, maiden name and sex as presets)
// or edits a person; the saved person's id, 0 when cancelled. A missing
// person raises EKroStore before the window shows.
qint64 EdytujOsobe(TKroDb& db, qint64 id, const QString& nazwisko = QString(), const QString& rodowe = QString(),
    const QString& plec = QString(), QWidget* wlasciciel = nullptr);

// The tab (category 0..5) of an entry.
int ZakladkaWpisu(const TWpisEdycja& w);
// Puts the couple events of swieze (the entries as the store has them now)
// in place of those in wpisy: a couple event the user did not touch since
// zaladowane (the list as loaded) takes its stored form, one the user
// changed keeps the change unless the union's own window changed it too;
// couple events gone from the store leave, new ones join after the last
// event, removed ones (usuniete) stay removed. Every other entry stays as
// the user left it.
void OdswiezWpisyZwiazkow(
    TWpisyEdycji& wpisy, TWpisyEdycji& zaladowane, const TWpisyEdycji& usuniete, const TWpisyEdycji& swieze);

class TFormOsoba : public QDialog {
    Q_OBJECT
public:
    TFormOsoba(TKroDb& db, QWidget* wlasciciel = nullptr);

    TKroDb& Db;
    TOsobaEdycja Osoba;
    // The life status the program infers for the stored person, read once
    // when the window is filled: the hint follows the sex chosen.
    TStanZycia StanZyciaOsoby;
    TWpisyEdycji Wpisy;
    TWpisyEdycji Usuniete; // stored entries the user deleted
    TWpisyEdycji Zaladowane; // the entries as the store gave them, to tell the user's changes
    QVector<int> Wiersze; // grid row -> entry index
    qint64 Zapisana = 0; // the id the save gave

    QLineEdit* EdtNazwisko;
    QLineEdit* EdtRodowe;
    QLineEdit* EdtImie1;
    QLineEdit* EdtImie2;
    QComboBox* CbPlec;
    QComboBox* CbZycie;
    QPlainTextEdit* MemNotatka;
    QPushButton* BtnFormy;
    QPushButton* BtnKlawiatura;
    QFrame* PanelZdjecie;
    QLabel* ImgZdjecie;
    QLabel* LblBrakZdjecia;
    QLabel* LblLacinka;
    QTabWidget* PageZakladki;
    QWidget* PanelLista;
    QTableWidget* SgWpisy;
    QPushButton* BtnDodaj;
    QPushButton* BtnZmien;
    QPushButton* BtnUsun;
    QPushButton* BtnZwiazek;
    QPushButton* BtnZapisz;
    QPushButton* BtnAnuluj;

    // Loads person id and its entries (id 0 or less: a new person).
    void Wczytaj(qint64 id);
    // Shows the loaded person in the fields.
    void Wypelnij();
    void OdswiezLacinke();
    void OdswiezFormy();
    void OdswiezZdjecie();
    // Refills the grid of the active tab and the tab captions.
    void OdswiezListe();
    // The entry of the current row; -1 when none.
    int WybranyWpis() const;
    void ZaznaczWpis(int indeks);
    // The first dated birth (death) event of the list; empty when none.
    TKroDate DataZdarzenia(const QString& typ) const;
    // The text of the "Czyje" column.
    QString Czyje(const TWpisEdycja& w) const;

public slots:
    void NazwyChange();
    void OdswiezStanZycia();
    void BtnFormyClick();
    void BtnKlawiaturaClick();
    void PageZakladkiChange();
    void BtnDodajClick();
    void BtnZmienClick();
    void BtnUsunClick();
    void BtnZwiazekClick();
    void BtnZapiszClick();

    // Something typed, chosen or changed in the entries since the person was
    // shown, and not saved.
    bool Zmieniona() const;
    // Cancel, Esc and the close button: asks before changes are thrown away.
    void reject() override;

private:
    QString KodPlci() const;
    void Edytuj(int indeks, int kategoria);
    QString stanPol_; // the fields as Wypelnij showed them
    bool zmienioneWpisy_ = false; // entries or name forms changed in the window
};
