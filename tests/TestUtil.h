// Test suite names: every GoogleTest suite is named after its file, the
// file's name without "Test.cpp" alone or followed by words for a part or a
// fixture (tests/core/KroDziennikTest.cpp holds KroDziennik and
// KroDziennikOpisy, so CTest lists KroDziennik.Case), and a fixture class
// carries its suite's name.
//
// Helpers shared by the tests; the window tests drive modal windows with
// tests/OknaModalne.h.
#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <iosfwd>
#include <string>

#include <gtest/gtest.h>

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
// Why a test of the shared test data skips: the path it looked for and where
// that folder comes from.
std::string BrakDanychTestowych(const QString& wzgledna);
// Copies a folder recursively.
bool KopiujKatalog(const QString& z, const QString& doKatalogu);
// The standard output of a poppler tool (pdfinfo, pdffonts, pdftotext, ...);
// empty when the tool is missing or fails.
QString Poppler(const QString& program, const QStringList& argumenty);
// QString in test failure messages: UTF-8 in double quotes, control and
// invisible format characters (U+FEFF, U+200B, ...) written as \u{XXXX}.
// Declared here so that every test file prints QString alike.
void PrintTo(const QString& s, std::ostream* os);

// Golden files: compares text with the fixture at the source-tree path and
// shows a line diff when they differ. With KRO_ZAPISZ_WZORCE=1 in the
// environment the fixture is rewritten with text instead (and the check
// passes), so that an intended change of shape is one command and a diff to
// review.
::testing::AssertionResult ZgodnyZWzorcem(const QString& wzgledna, const QString& tekst);
// The lines of a that b lacks ("-") and of b that a lacks ("+"), with two
// lines of context, in the manner of diff -u.
QString RoznicaLinii(const QStringList& a, const QStringList& b);
