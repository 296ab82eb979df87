// The tag mapping dialog: what the importer shall do with the content of
// one tag that has no place in the family (skip it knowingly, a person
// event, a person attribute, the person's note, an extra surname form), for
// the context where it was found or for every context. The decision is
// written to ged_tag_map only by a successful save.
#pragma once

#include "gedcom/KroGedTags.h"
#include "gedcom/KroGedValidate.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TKroDb;

// True when a mapping was saved, false when the dialog was cancelled.
bool MapujZnacznik(TKroDb& db, const QString& tag, const QString& kontekst, const TOpisTagu& opis,
    const QString& probka, QWidget* wlasciciel = nullptr);

class TFormMapowanieTagu : public QDialog {
    Q_OBJECT
public:
    TFormMapowanieTagu(TKroDb& db, const QString& tag, const QString& kontekst, const TOpisTagu& opis,
        const QString& probka, QWidget* wlasciciel = nullptr);

    TKroDb& Db;
    QString Tag, Kontekst;

    QLabel* LblTag;
    QLabel* LblOpis;
    QLabel* LblProbkaTytul;
    QPlainTextEdit* MemProbka;
    QLabel* LblDecyzja;
    QComboBox* CbDecyzja;
    QLabel* LblPodpowiedz;
    QLabel* LblCel;
    QComboBox* EdtCel;
    QLabel* LblEtykieta;
    QLineEdit* EdtEtykieta;
    QCheckBox* ChkOgolna;
    QLabel* LblUwaga;
    QPushButton* BtnZapisz;
    QPushButton* BtnAnuluj;

    // The chosen decision; an out-of-range choice counts as "ignore".
    TDecyzjaTagu Decyzja() const;
    // The target to store: the typed text, or the code of a list item.
    QString Cel() const;

public slots:
    void CbDecyzjaChange();
    void BtnZapiszClick();
};
