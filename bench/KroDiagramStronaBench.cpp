// The diagram page and PDF on the generated family of 100,000 persons of
// BenchRodzina.h: full diagrams of 3,000 and 50,000 persons, built and laid
// out once with the default options (a name per frame); timed are the
// layout of 3,000 persons (the floor), the HTML page of 3,000 and of 50,000
// persons and the PDF of 3,000 persons on glued A4 pages, each printed
// against the floor. Goals: page under 1 s (3,000) and 10 s (50,000), PDF
// under 5 s. Then, once, the 3,000-person page in headless Chromium (when
// installed): the time until the viewer is ready and the time of one
// collapse until the drawing is laid out again, both measured inside the
// page with performance.now(); goals 2 s and 100 ms. KRO_BENCH_STRONA=file
// keeps that page.
#include "bench/BenchRodzina.h"
#include "core/KroDb.h"
#include "diagram/KroDiagram.h"
#include "diagram/KroDiagramHtml.h"
#include "diagram/KroDiagramLayout.h"
#include "diagram/KroDiagramPdf.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

DuzaRodzina::TRodzinaStuTysiecy& Rodzina()
{
    static DuzaRodzina::TRodzinaStuTysiecy r;
    return r;
}

// A full diagram of at most n persons, built and laid out.
struct TDiagram {
    TKroDb db;
    std::unique_ptr<TKroDiagram> model;
    std::unique_ptr<TKroDiagramLayout> uklad;
    explicit TDiagram(int osob)
    {
        db.Otworz(Rodzina().plik);
        model = std::make_unique<TKroDiagram>(&db);
        TOpcjeDiagramu o;
        o.Tryb = tdPelny;
        o.MaksOsob = osob;
        model->Zbuduj(o);
        uklad = std::make_unique<TKroDiagramLayout>(model.get());
        uklad->Oblicz(DomyslneOpcjeUkladu());
    }
};

// Freed before the application ends (the layouts hold fonts).
std::map<int, std::unique_ptr<TDiagram>>& Diagramy()
{
    static std::map<int, std::unique_ptr<TDiagram>> d;
    return d;
}

TDiagram& Diagram(int osob)
{
    auto& w = Diagramy()[osob];
    if (!w)
        w = std::make_unique<TDiagram>(osob);
    return *w;
}

QTemporaryDir& Katalog()
{
    static QTemporaryDir k;
    return k;
}

void BM_Uklad(benchmark::State& stan)
{
    TDiagram& d = Diagram(int(stan.range(0)));
    for (auto _ : stan)
        d.uklad->Oblicz(DomyslneOpcjeUkladu());
    stan.counters["ramek"] = double(d.uklad->Ramki.size());
}

void BM_StronaHtml(benchmark::State& stan)
{
    TDiagram& d = Diagram(int(stan.range(0)));
    const QString plik = Katalog().filePath(QStringLiteral("diagram_%1.html").arg(stan.range(0)));
    for (auto _ : stan) {
        TKroDiagramHtml h(d.model.get(), d.uklad.get());
        benchmark::DoNotOptimize(h.Zapisz(plik, DomyslneOpcjeHtml()));
    }
    stan.counters["ramek"] = double(d.uklad->Ramki.size());
    stan.counters["MB"] = double(QFile(plik).size()) / 1048576.0;
}

void BM_PdfKartki(benchmark::State& stan)
{
    TDiagram& d = Diagram(int(stan.range(0)));
    const QString plik = Katalog().filePath(QStringLiteral("diagram_%1.pdf").arg(stan.range(0)));
    int32_t stron = 0;
    for (auto _ : stan) {
        TKroDiagramPdf p(d.model.get(), d.uklad.get());
        stron = p.Zapisz(plik, DomyslneOpcjeDiagramuPdf());
    }
    stan.counters["stron"] = stron;
    stan.counters["MB"] = double(QFile(plik).size()) / 1048576.0;
}

BENCHMARK(BM_Uklad)->Arg(3000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_StronaHtml)->Arg(3000)->Arg(50000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PdfKartki)->Arg(3000)->Unit(benchmark::kMillisecond)->MinTime(1.0);

class TRaport : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& przebiegi) override
    {
        for (const Run& r : przebiegi) {
            std::string nazwa = r.benchmark_name();
            const auto min = nazwa.find("/min_time:");
            if (min != std::string::npos)
                nazwa.erase(min);
            czasy_[nazwa] = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(przebiegi);
    }
    void Stosunki() const
    {
        const auto podloga = czasy_.find("BM_Uklad/3000");
        if (podloga == czasy_.end() || podloga->second <= 0)
            return;
        for (const char* n : {"BM_StronaHtml/3000", "BM_StronaHtml/50000", "BM_PdfKartki/3000"}) {
            const auto c = czasy_.find(n);
            if (c != czasy_.end())
                std::printf("%-22s %9.2f ms = %6.2f x the layout of 3,000 persons (%.2f ms)\n", n, c->second,
                    c->second / podloga->second, podloga->second);
        }
    }

private:
    std::map<std::string, double> czasy_;
};

// The 3,000-person page in headless Chromium: readiness and one collapse,
// timed by the page itself.
void WPrzegladarce()
{
    QString program;
    for (const char* n : {"chromium", "chromium-browser"})
        if (program.isEmpty())
            program = QStandardPaths::findExecutable(QString::fromLatin1(n));
    if (program.isEmpty()) {
        std::printf("Chromium is not installed: the page is not timed in the browser\n");
        return;
    }
    TDiagram& d = Diagram(3000);
    TKroDiagramHtml h(d.model.get(), d.uklad.get());
    QByteArray strona = h.Strona(DomyslneOpcjeHtml()).toUtf8();
    // The collapse of the first downward marker (an early frame of the full
    // diagram: many descendants), until the scene is measured again.
    const QByteArray pomiar
        = "<script>(function(){var w={bledy:window.kroBledy};w.gotowa=performance.now();"
          "var z=document.querySelector('.znak[data-kier=\"d\"]');"
          "w.przedPrzegladarka=window.kroPrzed;"
          "var t0=performance.now();z.dispatchEvent(new "
          "MouseEvent('click',{bubbles:true}));w.skrypt=performance.now()-t0;"
          "var b=document.getElementById('scena').getBBox();document.body.getBoundingClientRect();"
          "w.zwiniecie=performance.now()-t0;w.stan=document.getElementById('stan').textContent;w.szer=b.width;"
          "var t1=performance.now();z.dispatchEvent(new MouseEvent('click',{bubbles:true}));"
          "document.getElementById('scena').getBBox();w.rozwiniecie=performance.now()-t1;"
          "var znaki=document.querySelectorAll('.znak[data-kier=\"d\"]');var m=znaki[Math.floor(znaki.length/2)];"
          "var t2=performance.now();m.dispatchEvent(new MouseEvent('click',{bubbles:true}));"
          "document.getElementById('scena').getBBox();w.srodek=performance.now()-t2;"
          "w.stanSrodka=document.getElementById('stan').textContent;"
          "var pre=document.createElement('pre');pre.id='kro-wynik';"
          "pre.textContent=encodeURIComponent(JSON.stringify(w));document.body.appendChild(pre);})();</script>";
    strona.insert(strona.lastIndexOf("</body>"), pomiar);
    // When the viewer starts: the page parsed up to it.
    strona.insert(strona.indexOf("<script>\r\n(function () {"), "<script>window.kroPrzed=performance.now();</script>");
    if (!qEnvironmentVariableIsEmpty("KRO_BENCH_STRONA")) {
        QFile kopia(qEnvironmentVariable("KRO_BENCH_STRONA"));
        if (kopia.open(QIODevice::WriteOnly))
            kopia.write(strona);
    }
    strona.insert(strona.indexOf("<head>") + 6,
        "<script>window.kroBledy=[];window.addEventListener('error',function(e){"
        "window.kroBledy.push(String(e.message));});</script>");
    const QString plik = Katalog().filePath(QStringLiteral("przegladarka.html"));
    QFile f(plik);
    if (!f.open(QIODevice::WriteOnly) || f.write(strona) != strona.size())
        return;
    f.close();
    QProcess p;
    p.start(program,
        {QStringLiteral("--headless"), QStringLiteral("--disable-gpu"), QStringLiteral("--no-sandbox"),
            QStringLiteral("--no-first-run"),
            QStringLiteral("--user-data-dir=") + Katalog().filePath(QStringLiteral("profil")),
            QStringLiteral("--host-resolver-rules=MAP * ~NOTFOUND"), QStringLiteral("--window-size=1280,900"),
            QStringLiteral("--dump-dom"), QUrl::fromLocalFile(plik).toString()});
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        std::printf("Chromium did not finish in 120 s\n");
        return;
    }
    const QByteArray dom = p.readAllStandardOutput();
    const qsizetype od = dom.indexOf("<pre id=\"kro-wynik\">");
    const qsizetype doPre = od < 0 ? -1 : dom.indexOf("</pre>", od);
    if (doPre < 0) {
        std::printf("the page wrote no result\n");
        return;
    }
    const qsizetype start = od + qsizetype(sizeof("<pre id=\"kro-wynik\">") - 1);
    const QJsonObject w
        = QJsonDocument::fromJson(QByteArray::fromPercentEncoding(dom.mid(start, doPre - start))).object();
    std::printf("Chromium, 3,000-person page (%d frames): ready after %.1f ms (goal 2000 ms; parsed up to the viewer "
                "after %.1f ms), a collapse laid out in %.1f ms (goal 100 ms; the script's part %.1f ms), expanding "
                "again %.1f ms; status after the collapse \"%s\"; the collapse of a middle frame in %.1f ms, "
                "status \"%s\"; script errors: %s\n",
        int(d.uklad->Ramki.size()), w.value(QLatin1String("gotowa")).toDouble(),
        w.value(QLatin1String("przedPrzegladarka")).toDouble(), w.value(QLatin1String("zwiniecie")).toDouble(),
        w.value(QLatin1String("skrypt")).toDouble(), w.value(QLatin1String("rozwiniecie")).toDouble(),
        qPrintable(w.value(QLatin1String("stan")).toString()), w.value(QLatin1String("srodek")).toDouble(),
        qPrintable(w.value(QLatin1String("stanSrodka")).toString()),
        qPrintable(QString::fromUtf8(
            QJsonDocument(w.value(QLatin1String("bledy")).toArray()).toJson(QJsonDocument::Compact))));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Rodzina();
    TRaport raport;
    benchmark::RunSpecifiedBenchmarks(&raport);
    raport.Stosunki();
    WPrzegladarce();
    Diagramy().clear();
    benchmark::Shutdown();
    return 0;
}
