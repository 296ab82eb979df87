// Opens a generated page in a real browser (Chromium, headless) and reads
// back what its scripts built. The page file is copied with two scripts of
// the test added: one at the top of the head that records every script
// error (and every dialog a script opens), one at the end of the body that
// runs the test's check (JavaScript that fills the object "w") and writes
// "w" as JSON into the DOM, which Chromium's --dump-dom prints. The network
// is cut off, so tile servers and other outside addresses fail at once.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

// The browser program, empty when none is installed.
inline QString ProgramPrzegladarki()
{
    for (const char* nazwa : {"chromium", "chromium-browser"}) {
        const QString p = QStandardPaths::findExecutable(QString::fromLatin1(nazwa));
        if (!p.isEmpty())
            return p;
    }
    return QString();
}

// True in CI, where a missing browser is a fault of the set-up, not a reason to skip.
inline bool WCi()
{
    return !qEnvironmentVariableIsEmpty("CI");
}

struct TStronaWPrzegladarce {
    QJsonObject Wynik; // "w" of the check; "bledy" holds the script errors
    QString Blad; // why nothing could be read
};

// The check sees the page's globals; it fills "w" (already an object).
inline TStronaWPrzegladarce OtworzWPrzegladarce(const QString& plik, const QString& sprawdzenie)
{
    TStronaWPrzegladarce wynik;
    QFile f(plik);
    if (!f.open(QIODevice::ReadOnly)) {
        wynik.Blad = QStringLiteral("cannot read ") + plik;
        return wynik;
    }
    QByteArray strona = f.readAll();
    const QByteArray hak = "<script>window.kroBledy=[];window.addEventListener('error',function(e){"
                           "window.kroBledy.push(String(e.message));});"
                           "window.alert=window.confirm=window.prompt=function(m){window.kroBledy.push('dialog: '+m);};"
                           "</script>";
    const qsizetype glowa = strona.indexOf("<head>");
    const qsizetype koniec = strona.lastIndexOf("</body>");
    if (glowa < 0 || koniec < 0) {
        wynik.Blad = QStringLiteral("the page has no <head> or </body>");
        return wynik;
    }
    const QByteArray test = "<script>(function(){var w={};try{" + sprawdzenie.toUtf8()
        + "}catch(e){w.wyjatek=String(e);}w.bledy=window.kroBledy;var pre=document.createElement('pre');"
          "pre.id='kro-wynik';pre.textContent=encodeURIComponent(JSON.stringify(w));"
          "document.body.appendChild(pre);})();</script>";
    strona.insert(koniec, test);
    strona.insert(glowa + 6, hak);

    QTemporaryDir katalog;
    const QString kopia = katalog.filePath(QStringLiteral("strona.html"));
    QFile k(kopia);
    if (!k.open(QIODevice::WriteOnly) || k.write(strona) < 0) {
        wynik.Blad = QStringLiteral("cannot write ") + kopia;
        return wynik;
    }
    k.close();
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(ProgramPrzegladarki(),
        {QStringLiteral("--headless"), QStringLiteral("--disable-gpu"), QStringLiteral("--no-sandbox"),
            QStringLiteral("--no-first-run"),
            QStringLiteral("--user-data-dir=") + katalog.filePath(QStringLiteral("profil")),
            QStringLiteral("--host-resolver-rules=MAP * ~NOTFOUND"), QStringLiteral("--dump-dom"),
            QUrl::fromLocalFile(kopia).toString()});
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        wynik.Blad = QStringLiteral("the browser did not finish in 60 s");
        return wynik;
    }
    const QByteArray dom = p.readAllStandardOutput();
    const qsizetype od = dom.indexOf("<pre id=\"kro-wynik\">");
    const qsizetype doPre = od < 0 ? -1 : dom.indexOf("</pre>", od);
    if (doPre < 0) {
        wynik.Blad = QStringLiteral("the check wrote nothing (exit %1): %2")
                         .arg(p.exitCode())
                         .arg(QString::fromUtf8(p.readAllStandardError().right(2000)));
        return wynik;
    }
    const qsizetype start = od + qsizetype(sizeof("<pre id=\"kro-wynik\">") - 1);
    const QByteArray json = QByteArray::fromPercentEncoding(dom.mid(start, doPre - start));
    QJsonParseError blad;
    const QJsonDocument d = QJsonDocument::fromJson(json, &blad);
    if (!d.isObject())
        wynik.Blad = QStringLiteral("unreadable check result: ") + blad.errorString();
    wynik.Wynik = d.object();
    return wynik;
}
