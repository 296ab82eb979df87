// Helpers shared by the tests.
#pragma once

#include <QString>
#include <QTemporaryDir>

#include <iosfwd>

// A temporary program folder for one test: made the program folder while the
// object lives, removed with it. Holds the given subfolders of data/ copied
// from the source tree ("db", "jezyki", ...).
class TKatalogTestowy {
public:
    explicit TKatalogTestowy(const QStringList& zDanych = {});
    ~TKatalogTestowy();
    QString Sciezka(const QString& wzgledna = QString()) const;

private:
    QTemporaryDir katalog_;
};

// A path in the source tree ("tests/fixtures/...").
QString SciezkaZrodel(const QString& wzgledna);
// A path in the shared test data, or empty when that folder is absent.
QString SciezkaDanychTestowych(const QString& wzgledna);
// Copies a folder recursively.
bool KopiujKatalog(const QString& z, const QString& doKatalogu);
// QString in test failure messages: UTF-8 in double quotes, control and
// invisible format characters (U+FEFF, U+200B, ...) written as \u{XXXX}.
// Declared here so that every test file prints QString alike.
void PrintTo(const QString& s, std::ostream* os);
