/*
 * Gives the tests a temporary program folder, paths into the source tree and the shared data, and
 * a comparison of text with stored fixtures. The folder object changes the program folder setting
 * for as long as it lives and clears it at the end instead of restoring an earlier one, so two of
 * them should not overlap. A fixture check either rewrites the file or compares it, and passes
 * both texts to the line diff when they differ.
 */
#include "tests/TestUtil.h"

#include "app/KroProgram.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QVector>

#include <ostream>

TKatalogTestowy::TKatalogTestowy(const QStringList& zDanych)
{
    for (const QString& f : zDanych)
        KopiujKatalog(SciezkaZrodel(QStringLiteral("data/") + f), katalog_.path() + QLatin1Char('/') + f);
    // Set after the copying, so the folder is already filled when it becomes the program folder.
    UstawKatalogProgramu(katalog_.path());
}

TKatalogTestowy::~TKatalogTestowy()
{
    // Runs before katalog_ is destroyed, so the setting is cleared while the folder still exists.
    UstawKatalogProgramu(QString());
}

QString TKatalogTestowy::Sciezka(const QString& wzgledna) const
{
    return wzgledna.isEmpty() ? katalog_.path() : katalog_.path() + QLatin1Char('/') + wzgledna;
}

QString SciezkaZrodel(const QString& wzgledna)
{
    // KRO_ZRODLA has to be a string literal, because it is joined to "/" at compile time.
    return QStringLiteral(KRO_ZRODLA "/") + wzgledna;
}

QString SciezkaDanychTestowych(const QString& wzgledna)
{
    const QString k = QStringLiteral(KRO_DANE_TESTOWE);
    // Only the folder is checked; a path that is returned may still name a missing file.
    if (!QFileInfo(k).isDir())
        return QString();
    return k + QLatin1Char('/') + wzgledna;
}

std::string BrakDanychTestowych(const QString& wzgledna)
{
    return (QStringLiteral("no shared test file ") + QDir::cleanPath(QStringLiteral(KRO_DANE_TESTOWE "/") + wzgledna)
        + QStringLiteral(": the folder ../shared/testdata/ beside the source folder holds GEDCOM files by others "
                         "and is not part of the project; without it these tests skip"))
        .toStdString();
}

bool KopiujKatalog(const QString& z, const QString& doKatalogu)
{
    QDir zrodlo(z);
    if (!zrodlo.exists())
        return false;
    QDir().mkpath(doKatalogu);
    // Hidden files are not copied, as the filter does not ask for them.
    QDirIterator it(z, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    bool ok = true;
    while (it.hasNext()) {
        const QString plik = it.next();
        const QString cel = doKatalogu + QLatin1Char('/') + zrodlo.relativeFilePath(plik);
        // The call stands before "&& ok" so that copying goes on after a failure while the result
        // stays false. QFile::copy does not overwrite, so a file already at the target counts as a
        // failure.
        if (it.fileInfo().isDir())
            ok = QDir().mkpath(cel) && ok;
        else
            ok = QFile::copy(plik, cel) && ok;
    }
    return ok;
}

void PrintTo(const QString& s, std::ostream* os)
{
    QString w;
    for (const QChar c : s) {
        if (c.unicode() < 0x20 || c.category() == QChar::Other_Format)
            w += QStringLiteral("\\u{%1}").arg(QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0'));
        else
            w += c;
    }
    *os << '"' << w.toStdString() << '"';
}

QString RoznicaLinii(const QStringList& a, const QStringList& b)
{
    // The longest common subsequence, walked from the start.
    const int n = int(a.size()), m = int(b.size());
    // lcs[i][j] is the length of the longest common subsequence of a from line i and b from line
    // j. The extra row and column of zeros stand for an empty rest, so the table is filled from
    // the end.
    QVector<QVector<int>> lcs(n + 1, QVector<int>(m + 1, 0));
    for (int i = n - 1; i >= 0; --i)
        for (int j = m - 1; j >= 0; --j)
            lcs[i][j] = a[i] == b[j] ? lcs[i + 1][j + 1] + 1 : qMax(lcs[i + 1][j], lcs[i][j + 1]);
    struct TLinia {
        QChar znak;
        QString tekst;
        int nrWzorca; // the line number in a, from 1
    };
    QVector<TLinia> linie;
    int i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && a[i] == b[j]) {
            // Braced values are evaluated left to right, so i is already raised when it is stored
            // and counts from 1.
            linie.append({u' ', a[i++], i});
            ++j;
        } else if (i < n && (j == m || lcs[i + 1][j] >= lcs[i][j + 1])) {
            // On a tie the line of a goes first, so a changed line shows as "-" and then "+": {x,
            // y} against {x, z} gives " x", "-y", "+z".
            linie.append({u'-', a[i++], i});
        } else {
            // An added line has no number in a, so it takes that of the line it stands before.
            linie.append({u'+', b[j++], i + 1});
        }
    }
    constexpr int kKontekst = 2;
    QString wynik;
    int ostatnia = -1;
    for (int k = 0; k < linie.size(); ++k) {
        bool blisko = false;
        for (int d = qMax(0, k - kKontekst); d <= qMin(int(linie.size()) - 1, k + kKontekst) && !blisko; ++d)
            blisko = linie[d].znak != u' ';
        if (!blisko)
            continue;
        // A header starts each run of printed lines, that is, wherever unchanged lines were left
        // out. Equal inputs print nothing.
        if (ostatnia < 0 || k > ostatnia + 1)
            wynik += QStringLiteral("@@ line %1\n").arg(linie[k].nrWzorca);
        wynik += linie[k].znak + linie[k].tekst + QLatin1Char('\n');
        ostatnia = k;
    }
    return wynik;
}

::testing::AssertionResult ZgodnyZWzorcem(const QString& wzgledna, const QString& tekst)
{
    const QString sciezka = SciezkaZrodel(wzgledna);
    if (qEnvironmentVariable("KRO_ZAPISZ_WZORCE") == QLatin1String("1")) {
        QDir().mkpath(QFileInfo(sciezka).absolutePath());
        // QSaveFile replaces the fixture only on commit, so a failed write leaves the old one in
        // place.
        QSaveFile f(sciezka);
        if (!f.open(QIODevice::WriteOnly) || f.write(tekst.toUtf8()) < 0 || !f.commit())
            return ::testing::AssertionFailure() << "cannot write " << sciezka.toStdString();
        return ::testing::AssertionSuccess() << "rewritten " << sciezka.toStdString();
    }
    QFile f(sciezka);
    if (!f.open(QIODevice::ReadOnly))
        return ::testing::AssertionFailure()
            << "no fixture " << sciezka.toStdString() << " (KRO_ZAPISZ_WZORCE=1 writes it)";
    // Read without newline translation, so a fixture with CRLF line ends differs from text with
    // LF.
    const QString wzorzec = QString::fromUtf8(f.readAll());
    if (wzorzec == tekst)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
        << wzgledna.toStdString() << " differs (- fixture, + now; KRO_ZAPISZ_WZORCE=1 rewrites it):\n"
        << RoznicaLinii(wzorzec.split(QLatin1Char('\n')), tekst.split(QLatin1Char('\n'))).toStdString();
}

QString Poppler(const QString& program, const QStringList& argumenty)
{
    const QString p = QStandardPaths::findExecutable(program);
    if (p.isEmpty())
        return QString();
    QProcess proces;
    proces.start(p, argumenty);
    // A tool still running after 60 seconds counts as failed, and the destructor of QProcess kills
    // it.
    if (!proces.waitForFinished(60000) || proces.exitCode() != 0)
        return QString();
    return QString::fromUtf8(proces.readAllStandardOutput());
}
