/*
 * Builds one self-contained HTML page from a finished family diagram and writes it to disk. Strona
 * corrects the options, then joins the head with its style rules, the drawing as SVG in
 * millimetres and the family links as script data; an interactive page also gets a button bar and
 * the viewer script. The drawing and the script depend on each other: classes, data attributes and
 * array positions written by Rysunek, Pasek and SkryptDanych are what the viewer looks up to fold
 * branches, pan and zoom. The model must be built and the layout computed first, and both must
 * outlive the writer.
 */
#include "diagram/KroDiagramHtml.h"

#include "app/KroJezyk.h"
#include "app/KroNapisy.h"
#include "app/KroTekstStrony.h"
#include "core/KroBladZapisu.h"
#include "outputs/KroKolory.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

const TNapis rsBezModelu("krodiagramhtml.rsbezmodelu", "Strona diagramu bez modelu albo bez układu.");
const TNapis rsPusty("krodiagramhtml.rspusty", "Diagram jest pusty - nie ma czego zapisać.");
const TNapis rsPelnyDiagram("krodiagramhtml.rspelnydiagram", "Pełny diagram");
const TNapis rsDiagram("krodiagramhtml.rsdiagram", "Diagram");
// Formatuj fills the placeholders by position, so a translation must keep their kind and order:
// here the number of frames, in the next text first the name of the mode and then the number.
const TNapis rsPodtytulPelny("krodiagramhtml.rspodtytulpelny", "Wszystkie osoby z bazy - osób: %d");
const TNapis rsPodtytul("krodiagramhtml.rspodtytul", "%s - osób: %d");
const TNapis rsPowieksz("krodiagramhtml.rspowieksz", "Powiększ");
const TNapis rsPowiekszTip("krodiagramhtml.rspowiekszpodp", "Przybliż (kółko myszy)");
const TNapis rsPomniejsz("krodiagramhtml.rspomniejsz", "Pomniejsz");
const TNapis rsPomniejszTip("krodiagramhtml.rspomniejszpodp", "Oddal (kółko myszy)");
const TNapis rsDopasuj("krodiagramhtml.rsdopasuj", "Dopasuj widok");
const TNapis rsDopasujTip("krodiagramhtml.rsdopasujpodp", "Dopasuj rysunek do okna");
const TNapis rsSkala1("krodiagramhtml.rsskala1", "Rozmiar 1:1");
const TNapis rsRozwin("krodiagramhtml.rsrozwin", "Rozwiń wszystko");
// This text and the next are joined by the viewer with numbers and nothing in between, so the
// trailing space here and the leading comma there matter: 12 persons and 3 folds read "widocznych
// osób: 12, zwiniętych gałęzi: 3". With no fold the second part is left out.
const TNapis rsWidocznych("krodiagramhtml.rswidocznych", "widocznych osób: ");
const TNapis rsZwinietych("krodiagramhtml.rszwinietych", ", zwiniętych gałęzi: ");
const TNapis rsNieMoznaKatalogu("krodiagramhtml.rsniemoznakatalogu", "Nie można utworzyć katalogu %s.");
const TNapis rsNieZapisano("krodiagramhtml.rsniezapisano", "Nie można zapisać pliku %s: %s");

// The line end of the whole page. It is written out explicitly, and Zapisz opens the file without
// text mode, so the bytes are the same on each platform.
const QString kCrLf = QStringLiteral("\r\n");

// The viewer: state, visibility (the layout's rule), view, events. The
// two status texts come in as %WIDOCZNYCH% and %ZWINIETYCH%.
const char* const kPrzegladarka[] = {
    "<script>",
    "(function () {",
    "  \"use strict\";",
    "  var svg = document.getElementById(\"plansza\");",
    "  var scena = document.getElementById(\"scena\");",
    "  var stan = document.getElementById(\"stan\");",
    "  if (!svg || !scena) return;",
    "  var PELNY = svg.getAttribute(\"viewBox\");",
    "  var PX_NA_MM = 96 / 25.4;",
    "  var TEKST_WIDOCZNYCH = \"%WIDOCZNYCH%\", TEKST_ZWINIETYCH = \"%ZWINIETYCH%\";",
    "  // The vertical bar of a marker shows while its direction is folded: one",
    "  // rule instead of a style on every bar, so that only folded markers change.",
    "  var regula = document.createElement(\"style\");",
    "  regula.textContent = \".znak .pion { display: none; } .znak.zwiniety .pion { display: inline; }\";",
    "  document.head.appendChild(regula);",
    "  var n = DANE.w.length;",
    "  var ramki = [];",
    "  var ramkiLista = [];",
    "  Array.prototype.forEach.call(svg.querySelectorAll(\".r\"), function (g) {",
    "    var i = +g.getAttribute(\"data-i\");",
    "    var m = g.transform.baseVal.consolidate();",
    "    var p = g.querySelector(\"rect\");",
    "    var znaki = Array.prototype.map.call(g.querySelectorAll(\".znak\"), function (z) {",
    "      return { el: z, gora: z.getAttribute(\"data-kier\") === \"g\", zwiniety: false };",
    "    });",
    "    var r = { i: i, g: g, x: m ? m.matrix.e : 0, y: m ? m.matrix.f : 0,",
    "      w: p ? +p.getAttribute(\"width\") : 0, h: p ? +p.getAttribute(\"height\") : 0,",
    "      znaki: znaki, ukryta: false };",
    "    ramki[i] = r;",
    "    ramkiLista.push(r);",
    "  });",
    "  var linie = Array.prototype.map.call(svg.querySelectorAll(\".l\"), function (l) {",
    "    return { el: l, z: l.getAttribute(\"data-t\") === \"z\", r: +l.getAttribute(\"data-r\"),",
    "      d: +l.getAttribute(\"data-d\"), ukryta: false };",
    "  });",
    "  var zwinieteGora = new Set();",
    "  var zwinieteDol = new Set();",
    "  var widoczny = new Array(n).fill(false);",
    "  var skala = 1, dx = 0, dy = 0;",
    "  var ciagnie = false, chwytX = 0, chwytY = 0;",
    "",
    "  function pokaz(k, kolejka) {",
    "    if (k >= 0 && !widoczny[k]) { widoczny[k] = true; kolejka.push(k); }",
    "  }",
    "  function przelicz() {",
    "    if (DANE.pelny) { przeliczPelny(); return; }",
    "    widoczny.fill(false);",
    "    if (DANE.probant < 0) return;",
    "    var kolejka = [DANE.probant];",
    "    widoczny[DANE.probant] = true;",
    "    for (var h = 0; h < kolejka.length; h++) {",
    "      var w = kolejka[h], wezel = DANE.w[w];",
    "      if (wezel[0] >= 0 && !zwinieteGora.has(w)) {",
    "        var rr = DANE.r[wezel[0]];",
    "        pokaz(rr[0], kolejka); pokaz(rr[1], kolejka);",
    "      }",
    "      for (var j = 0; j < wezel[1].length; j++) {",
    "        var r = DANE.r[wezel[1][j]];",
    "        pokaz(r[0], kolejka); pokaz(r[1], kolejka);",
    "        if (!zwinieteDol.has(r[0]) && !zwinieteDol.has(r[1]))",
    "          for (var c = 0; c < r[2].length; c++) pokaz(r[2][c], kolejka);",
    "      }",
    "    }",
    "    zastosuj();",
    "  }",
    "  function dzieciOsoby(x, stos) {",
    "    var rodziny = DANE.w[x][1];",
    "    for (var j = 0; j < rodziny.length; j++) Array.prototype.push.apply(stos, DANE.r[rodziny[j]][2]);",
    "  }",
    "  function rodzice(x, stos) {",
    "    var f = DANE.w[x][0];",
    "    if (f < 0) return;",
    "    if (DANE.r[f][0] >= 0) stos.push(DANE.r[f][0]);",
    "    if (DANE.r[f][1] >= 0) stos.push(DANE.r[f][1]);",
    "  }",
    "  function ukryjOd(zbior, dalej) {",
    "    var odwiedzony = new Array(n).fill(false);",
    "    zbior.forEach(function (x) {",
    "      var stos = [];",
    "      dalej(x, stos);",
    "      while (stos.length) {",
    "        var c = stos.pop();",
    "        if (odwiedzony[c]) continue;",
    "        odwiedzony[c] = true;",
    "        widoczny[c] = false;",
    "        dalej(c, stos);",
    "      }",
    "    });",
    "  }",
    "  function przeliczPelny() {",
    "    widoczny.fill(true);",
    "    ukryjOd(zwinieteDol, dzieciOsoby);",
    "    ukryjOd(zwinieteGora, rodzice);",
    "    var zmiana = true, i, ma, widac;",
    "    function krewny(k) { if (k >= 0 && k !== i) { ma = true; if (widoczny[k]) widac = true; } }",
    "    while (zmiana) {",
    "      zmiana = false;",
    "      for (i = 0; i < n; i++) {",
    "        if (!widoczny[i] || zwinieteGora.has(i) || zwinieteDol.has(i)) continue;",
    "        ma = false; widac = false;",
    "        var f = DANE.w[i][0];",
    "        if (f >= 0) { krewny(DANE.r[f][0]); krewny(DANE.r[f][1]); }",
    "        var rodziny = DANE.w[i][1];",
    "        for (var j = 0; j < rodziny.length && !widac; j++) {",
    "          var r = DANE.r[rodziny[j]];",
    "          krewny(r[0]); krewny(r[1]);",
    "          for (var c = 0; c < r[2].length; c++) krewny(r[2][c]);",
    "        }",
    "        if (ma && !widac) { widoczny[i] = false; zmiana = true; }",
    "      }",
    "    }",
    "    zastosuj();",
    "  }",
    "  function zastosuj() {",
    "    var widocznych = 0;",
    "    for (var k = 0; k < ramkiLista.length; k++) {",
    "      var f = ramkiLista[k], ukryta = !widoczny[f.i];",
    "      if (ukryta !== f.ukryta) { f.g.classList.toggle(\"ukryty\", ukryta); f.ukryta = ukryta; }",
    "      if (!ukryta) widocznych++;",
    "      for (var z = 0; z < f.znaki.length; z++) {",
    "        var zn = f.znaki[z];",
    "        var zwiniety = (zn.gora ? zwinieteGora : zwinieteDol).has(f.i);",
    "        if (zwiniety !== zn.zwiniety) { zn.el.classList.toggle(\"zwiniety\", zwiniety); zn.zwiniety = zwiniety; }",
    "      }",
    "    }",
    "    for (var l = 0; l < linie.length; l++) {",
    "      var li = linie[l], rodz = DANE.r[li.r];",
    "      var pokazana = false;",
    "      if (rodz) {",
    "        var a = rodz[0], b = rodz[1];",
    "        var aw = a >= 0 && widoczny[a], bw = b >= 0 && widoczny[b];",
    "        if (li.z) pokazana = aw && bw;",
    "        else if (li.d >= 0) pokazana = (aw || bw) && widoczny[li.d];",
    "        else if (aw || bw) pokazana = rodz[2].some(function (c) { return widoczny[c]; });",
    "      }",
    "      if (pokazana === li.ukryta) { li.el.classList.toggle(\"ukryty\", !pokazana); li.ukryta = !pokazana; }",
    "    }",
    "    if (stan) {",
    "      var zw = zwinieteGora.size + zwinieteDol.size;",
    "      stan.textContent = TEKST_WIDOCZNYCH + widocznych + (zw > 0 ? TEKST_ZWINIETYCH + zw : \"\");",
    "    }",
    "  }",
    "",
    "  function odswiez() {",
    "    scena.setAttribute(\"transform\", \"translate(\" + dx + \" \" + dy + \") scale(\" + skala + \")\");",
    "  }",
    "  function punkt(e) {",
    "    var p = svg.createSVGPoint();",
    "    p.x = e.clientX; p.y = e.clientY;",
    "    var m = svg.getScreenCTM();",
    "    return m ? p.matrixTransform(m.inverse()) : p;",
    "  }",
    "  function rozmiar() {",
    "    var r = svg.getBoundingClientRect();",
    "    return { w: Math.max(1, r.width), h: Math.max(1, r.height) };",
    "  }",
    "  function ustawPlansze() {",
    "    var r = rozmiar();",
    "    svg.setAttribute(\"viewBox\", \"0 0 \" + r.w + \" \" + r.h);",
    "  }",
    "  function skalaDopasowania(b) {",
    "    var r = rozmiar();",
    "    return Math.min(r.w / b.width, r.h / b.height) * 0.96;",
    "  }",
    "  function dopasuj() {",
    "    var b = scena.getBBox();",
    "    if (!b.width || !b.height) return;",
    "    var r = rozmiar();",
    "    skala = skalaDopasowania(b);",
    "    dx = (r.w - b.width * skala) / 2 - b.x * skala;",
    "    dy = (r.h - b.height * skala) / 2 - b.y * skala;",
    "    odswiez();",
    "  }",
    "  function przybliz(o, px, py) {",
    "    var r = rozmiar();",
    "    if (px === undefined) { px = r.w / 2; py = r.h / 2; }",
    "    var sx = (px - dx) / skala, sy = (py - dy) / skala;",
    "    skala *= o;",
    "    dx = px - sx * skala;",
    "    dy = py - sy * skala;",
    "    odswiez();",
    "  }",
    "  function wysrodkuj(x, y) {",
    "    var r = rozmiar();",
    "    skala = PX_NA_MM;",
    "    dx = r.w / 2 - x * skala;",
    "    dy = r.h / 2 - y * skala;",
    "    odswiez();",
    "  }",
    "  function widokStartowy() {",
    "    var b = scena.getBBox();",
    "    if (b.width && b.height && skalaDopasowania(b) >= PX_NA_MM) { dopasuj(); return; }",
    "    var cel = DANE.probant >= 0 ? ramki[DANE.probant] : undefined;",
    "    if (!cel) {",
    "      var sx = b.x + b.width / 2, sy = b.y + b.height / 2, najblizej = Infinity;",
    "      ramkiLista.forEach(function (f) {",
    "        if (!widoczny[f.i]) return;",
    "        var d = (f.x - sx) * (f.x - sx) + (f.y - sy) * (f.y - sy);",
    "        if (d < najblizej) { najblizej = d; cel = f; }",
    "      });",
    "    }",
    "    if (cel) wysrodkuj(cel.x + cel.w / 2, cel.y + cel.h / 2);",
    "    else wysrodkuj(b.x + b.width / 2, b.y + b.height / 2);",
    "  }",
    "",
    "  svg.addEventListener(\"wheel\", function (e) {",
    "    e.preventDefault();",
    "    var p = punkt(e);",
    "    przybliz(e.deltaY < 0 ? 1.15 : 1 / 1.15, p.x, p.y);",
    "  }, { passive: false });",
    "  svg.addEventListener(\"pointerdown\", function (e) {",
    "    if (e.target.closest && e.target.closest(\".znak\")) return;",
    "    ciagnie = true;",
    "    svg.classList.add(\"ciagnie\");",
    "    try { svg.setPointerCapture(e.pointerId); } catch (blad) { /* a synthetic pointer */ }",
    "    var p = punkt(e);",
    "    chwytX = p.x - dx; chwytY = p.y - dy;",
    "  });",
    "  svg.addEventListener(\"pointermove\", function (e) {",
    "    if (!ciagnie) return;",
    "    var p = punkt(e);",
    "    dx = p.x - chwytX; dy = p.y - chwytY;",
    "    odswiez();",
    "  });",
    "  function pusc(e) {",
    "    ciagnie = false;",
    "    svg.classList.remove(\"ciagnie\");",
    "    if (svg.hasPointerCapture && svg.hasPointerCapture(e.pointerId)) svg.releasePointerCapture(e.pointerId);",
    "  }",
    "  svg.addEventListener(\"pointerup\", pusc);",
    "  svg.addEventListener(\"pointercancel\", pusc);",
    "  svg.addEventListener(\"click\", function (e) {",
    "    var z = e.target.closest ? e.target.closest(\".znak\") : null;",
    "    var g = z ? z.closest(\".r\") : null;",
    "    if (!g) return;",
    "    var i = +g.getAttribute(\"data-i\");",
    "    var zbior = z.getAttribute(\"data-kier\") === \"g\" ? zwinieteGora : zwinieteDol;",
    "    if (zbior.has(i)) zbior.delete(i); else zbior.add(i);",
    "    przelicz();",
    "  });",
    "  var pasek = document.getElementById(\"pasek\");",
    "  if (pasek) pasek.addEventListener(\"click\", function (e) {",
    "    var b = e.target.closest ? e.target.closest(\"button[data-akcja]\") : null;",
    "    if (!b) return;",
    "    switch (b.getAttribute(\"data-akcja\")) {",
    "      case \"powieksz\": przybliz(1.25); break;",
    "      case \"pomniejsz\": przybliz(1 / 1.25); break;",
    "      case \"dopasuj\": dopasuj(); break;",
    "      case \"skala1\": skala = PX_NA_MM; dx = 0; dy = 0; odswiez(); break;",
    "      case \"rozwin\": zwinieteGora.clear(); zwinieteDol.clear(); przelicz(); dopasuj(); break;",
    "    }",
    "  });",
    "  window.addEventListener(\"resize\", ustawPlansze);",
    "  window.addEventListener(\"beforeprint\", function () {",
    "    svg.setAttribute(\"viewBox\", PELNY);",
    "    scena.removeAttribute(\"transform\");",
    "  });",
    "  window.addEventListener(\"afterprint\", function () { ustawPlansze(); odswiez(); });",
    "",
    "  ustawPlansze();",
    "  przelicz();",
    "  widokStartowy();",
    "})();",
    "</script>",
};

// Every word with a capital initial ("diagram osoby" gives "Diagram Osoby").
QString InicjalySlow(const QString& s)
{
    // Works on a copy and changes it in place. The flag is true at the start and after white space
    // only, so a letter that follows a bracket, a hyphen or a digit keeps its case: "rodzina
    // (dalsza)" becomes "Rodzina (dalsza)".
    QString w = s;
    bool poczatek = true;
    for (QChar& c : w) {
        if (poczatek && c.isLetter())
            c = c.toUpper();
        poczatek = c.isSpace();
    }
    return w;
}

// Gives one attribute with a space in front, so that calls can be chained straight after a tag
// name: "title" with A&B gives a space and then title="A&amp;B". The value stands in double
// quotes, which is why TekstHtml has to escape that character too.
QString Atrybut(const char* nazwa, const QString& wartosc)
{
    return QLatin1Char(' ') + QLatin1String(nazwa) + QStringLiteral("=\"") + TKroDiagramHtml::TekstHtml(wartosc)
        + QLatin1Char('"');
}

QString Liczba(double x)
{
    return LiczbaSvg(x);
}

} // namespace

// Escapes text for both element content and double-quoted attributes. An apostrophe is left as it
// is, so an attribute filled through this method must not be put in single quotes.
QString TKroDiagramHtml::TekstHtml(const QString& s)
{
    QString t = s;
    // The ampersand has to go first. Done later, it would catch the ampersands of the entities
    // just written, and "<" would end up as "&amp;lt;" and show on the page as "&lt;".
    t.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    t.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    t.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    t.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return t;
}

// A size of zero or less means "not set" and takes the default. One decimal is kept and a bare
// ".0" is cut: 10.5 gives "10.5pt", 16 gives "16pt". QString::number writes a decimal point
// whatever the system locale, as CSS requires.
QString RozmiarPisma(double pt, double domyslny)
{
    const double v = pt > 0 ? pt : domyslny;
    QString s = QString::number(v, 'f', 1);
    if (s.endsWith(QLatin1String(".0")))
        s.chop(2);
    return s + QStringLiteral("pt");
}

// Returns a whole font-family declaration with a leading space and a closing semicolon, ready to
// follow another declaration, or an empty string when no name is left. In the empty case the
// element inherits the font set on body.
QString KrojCss(const QString& nazwa)
{
    QString n = nazwa.trimmed();
    // The name lands inside a quoted CSS string within the style element, so characters that could
    // end the string, the declaration, the rule or the element are dropped instead of escaped. The
    // name is trimmed again afterwards, because removing outer quotes can leave spaces at the
    // ends.
    for (const char c : {'"', '\'', ';', '<', '>', '\\', '{', '}'})
        n.remove(QLatin1Char(c));
    n = n.trimmed();
    if (n.isEmpty())
        return QString();
    return QStringLiteral(" font-family: \"") + n + QStringLiteral("\", \"Segoe UI\", Arial, sans-serif;");
}

// Checks the palette one colour at a time against built-in palette 0, so one bad entry falls back
// alone and the rest of the caller's choice stays. A colour added to TPaletaDiagramu needs its own
// line here, otherwise the page gets the value of a default-constructed palette and not the one
// chosen.
TPaletaDiagramu PewnaPaleta(const TPaletaDiagramu& p)
{
    const TPaletaDiagramu w = WbudowanaPaletaDiagramu(0);
    TPaletaDiagramu k;
    k.Tlo = BarwaLubZastepcza(p.Tlo, w.Tlo);
    k.Pasek = BarwaLubZastepcza(p.Pasek, w.Pasek);
    k.Tytul = BarwaLubZastepcza(p.Tytul, w.Tytul);
    k.Podtytul = BarwaLubZastepcza(p.Podtytul, w.Podtytul);
    k.Tekst = BarwaLubZastepcza(p.Tekst, w.Tekst);
    k.Linie = BarwaLubZastepcza(p.Linie, w.Linie);
    k.RamkaKresa = BarwaLubZastepcza(p.RamkaKresa, w.RamkaKresa);
    k.RamkaMezczyzna = BarwaLubZastepcza(p.RamkaMezczyzna, w.RamkaMezczyzna);
    k.RamkaKobieta = BarwaLubZastepcza(p.RamkaKobieta, w.RamkaKobieta);
    k.RamkaNieznana = BarwaLubZastepcza(p.RamkaNieznana, w.RamkaNieznana);
    k.RamkaProbant = BarwaLubZastepcza(p.RamkaProbant, w.RamkaProbant);
    k.PrzyciskTlo = BarwaLubZastepcza(p.PrzyciskTlo, w.PrzyciskTlo);
    k.PrzyciskTekst = BarwaLubZastepcza(p.PrzyciskTekst, w.PrzyciskTekst);
    k.PrzyciskRamka = BarwaLubZastepcza(p.PrzyciskRamka, w.PrzyciskRamka);
    k.Znak = BarwaLubZastepcza(p.Znak, w.Znak);
    return k;
}

// Model and layout are borrowed: ZapiszStroneDiagramu passes addresses of its local objects, so
// they must live as long as this object. The null check in the body lets the other methods use
// both pointers without testing them. Opcje starts from the defaults and is replaced on each
// successful start of Strona.
TKroDiagramHtml::TKroDiagramHtml(TKroDiagram* model, TKroDiagramLayout* uklad)
    : Model(model)
    , Uklad(uklad)
    , Opcje(DomyslneOpcjeHtml())
{
    if (!Model || !Uklad)
        throw EKroDiagramHtml(rsBezModelu);
}

TKroDiagramHtml::~TKroDiagramHtml() = default;

QString TKroDiagramHtml::DomyslnyTytul() const
{
    // The full diagram is not centred on one person, so its title is settled before the proband is
    // looked up.
    if (Model->Opcje.Tryb == tdPelny)
        return rsPelnyDiagram;
    const int32_t w = Model->WezelOsoby(Model->Opcje.Probant);
    // A proband hidden as living gives no name to the title (nor to the file name).
    if (w < 0 || w >= Model->Wezly.size() || Model->Wezly.at(w).Ukryta || Model->Wezly.at(w).Wiersze.isEmpty())
        return rsDiagram;
    // Only the first text row of the person's frame serves as the title; further rows would make
    // it too long for a heading and for the file name derived from it.
    return Model->Wezly.at(w).Wiersze.first();
}

QString TKroDiagramHtml::DomyslnyPodtytul() const
{
    // Counts the frames of the layout, not the nodes of the model, so a person the layout has left
    // out is not included. Zapisz returns the same number.
    const int32_t n = int32_t(Uklad->Ramki.size());
    if (Model->Opcje.Tryb == tdPelny)
        return Formatuj(rsPodtytulPelny, {n});
    return Formatuj(rsPodtytul, {InicjalySlow(NazwaTrybuDiagramu(Model->Opcje.Tryb)), n});
}

// Derives a plain ASCII file name from the default title, not from a title set in the options.
// "Jan Nowak 1900" gives "jan_nowak_1900_diagram.html".
QString TKroDiagramHtml::DomyslnaNazwaPliku() const
{
    const QByteArray t = DomyslnyTytul().toUtf8();
    QString w;
    // Goes byte by byte through the UTF-8 form. Each byte of a non-ASCII letter lies outside the
    // ranges tested, so such a letter vanishes whole: "Żak" gives "ak". A space becomes an
    // underscore only after some other character, which avoids a leading underscore and doubled
    // ones: in "Jan - Ewa" the hyphen is dropped and the second space skipped, giving "jan_ewa".
    for (const char c : t) {
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
            w += QLatin1Char(char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
        else if (c == ' ' && !w.isEmpty() && !w.endsWith(QLatin1Char('_')))
            w += QLatin1Char('_');
    }
    // Reached when the title holds no ASCII letter or digit, for instance a name written wholly in
    // Cyrillic. The result is then "diagram_diagram.html".
    if (w.isEmpty())
        w = QStringLiteral("diagram");
    return w + QStringLiteral("_diagram.html");
}

// Writes everything from the doctype to the end of the header and leaves body open; Strona adds
// the rest and closes it. It reads the member Opcje, so that must be set before the call, and it
// puts the colours of k into the rules as they are, so k must have passed through PewnaPaleta.
QString TKroDiagramHtml::Glowa(const TPaletaDiagramu& k) const
{
    // Trimming only decides whether a title was given. A title of nothing but spaces counts as
    // missing, while a real one is used exactly as typed.
    const QString tytul = Opcje.Tytul.trimmed().isEmpty() ? DomyslnyTytul() : Opcje.Tytul;
    const QString podtytul = Opcje.Podtytul.trimmed().isEmpty() ? DomyslnyPodtytul() : Opcje.Podtytul;
    // Stroke widths carry no unit because they apply inside the SVG, whose user unit is a
    // millimetre of the sheet. They therefore grow and shrink with the zoom like the frames
    // themselves.
    const QString w = LiczbaSvg(Opcje.GruboscKreskiMm);
    // A blank name falls back to the font the layout measured its text with. If that is blank as
    // well, KrojCss returns nothing and the font of body applies.
    auto kroj = [this](const QString& nazwa) {
        const QString n = nazwa.trimmed();
        return KrojCss(n.isEmpty() ? Uklad->Miara->KrojPisma() : n);
    };
    QStringList l;
    l << QStringLiteral("<!DOCTYPE html>")
      << QStringLiteral("<html lang=\"") + TekstHtml(JezykNapisow()) + QStringLiteral("\">") << QStringLiteral("<head>")
      << QStringLiteral("<meta charset=\"utf-8\">")
      << QStringLiteral("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">")
      << QStringLiteral("<title>") + TekstHtml(tytul) + QStringLiteral("</title>") << QStringLiteral("<style>");
    auto regula = [&l](const QString& selektor, const QString& deklaracje) {
        l << selektor + QStringLiteral(" { ") + deklaracje + QStringLiteral(" }");
    };
    regula(QStringLiteral("*"), QStringLiteral("box-sizing: border-box;"));
    regula(QStringLiteral("body"),
        QStringLiteral("margin: 0; background: ") + k.Tlo + QStringLiteral("; color: ") + k.Tekst
            + QStringLiteral("; font-family: \"Segoe UI\", Arial, sans-serif;"));
    regula(QStringLiteral("header"), QStringLiteral("padding: 14px 18px 8px;"));
    regula(QStringLiteral("h1"),
        QStringLiteral("margin: 0; font-size: ") + RozmiarPisma(Opcje.TytulPt, 16)
            + QStringLiteral("; font-weight: 600;") + kroj(Opcje.TytulKroj) + QStringLiteral(" color: ") + k.Tytul
            + QLatin1Char(';'));
    regula(QStringLiteral(".podtytul"),
        QStringLiteral("margin: 4px 0 0; font-size: ") + RozmiarPisma(Opcje.PodtytulPt, 10) + QLatin1Char(';')
            + kroj(Opcje.PodtytulKroj) + QStringLiteral(" color: ") + k.Podtytul + QLatin1Char(';'));
    regula(QStringLiteral(".legenda"),
        QStringLiteral("list-style: none; margin: 8px 0 0; padding: 0; display: flex; "
                       "flex-wrap: wrap; gap: 6px 18px; font-size: 13px; color: ")
            + k.Podtytul + QLatin1Char(';'));
    regula(QStringLiteral(".legenda li"), QStringLiteral("display: flex; align-items: center; gap: 6px;"));
    regula(QStringLiteral(".legenda .probka"),
        QStringLiteral("display: inline-block; width: 22px; height: 14px; border-radius: 3px;"));
    regula(QStringLiteral("#pasek"),
        QStringLiteral("display: flex; flex-wrap: wrap; gap: 6px; align-items: center; "
                       "padding: 8px 18px; background: ")
            + k.Pasek + QLatin1Char(';'));
    regula(QStringLiteral("#pasek button"),
        QStringLiteral("font: inherit; font-size: 13px; padding: 5px 11px; cursor: pointer; border-radius: 6px; "
                       "background: ")
            + k.PrzyciskTlo + QStringLiteral("; color: ") + k.PrzyciskTekst + QStringLiteral("; border: 1px solid ")
            + k.PrzyciskRamka + QLatin1Char(';'));
    regula(QStringLiteral("#pasek button:hover"), QStringLiteral("filter: brightness(0.96);"));
    regula(QStringLiteral("#pasek .rozpieracz"), QStringLiteral("flex: 1;"));
    regula(QStringLiteral("#stan"), QStringLiteral("font-size: 13px; color: ") + k.Podtytul + QLatin1Char(';'));
    // With touch-action off the browser leaves touch drags to the pointer handlers of the viewer
    // and does not scroll the page with them. Selection is switched off because dragging across
    // the frames would otherwise mark their texts.
    regula(QStringLiteral("#plansza"),
        QStringLiteral("display: block; width: 100%; height: calc(100vh - 180px); "
                       "min-height: 360px; background: ")
            + k.Tlo
            + QStringLiteral("; cursor: grab; touch-action: none; user-select: none; -webkit-user-select: none;"));
    regula(QStringLiteral("#plansza.ciagnie"), QStringLiteral("cursor: grabbing;"));
    regula(QStringLiteral(".l"),
        QStringLiteral("fill: none; stroke: ") + k.Linie + QStringLiteral("; stroke-width: ") + w
            + QStringLiteral("; stroke-linejoin: round;"));
    regula(QStringLiteral(".r rect"),
        QStringLiteral("stroke: ") + k.RamkaKresa + QStringLiteral("; stroke-width: ") + w + QLatin1Char(';'));
    // The proband's border is 2.2 times the common one, so 0.3 mm becomes 0.66 mm. The selector
    // names two classes and so wins over the general frame rule above, whatever their order.
    regula(QStringLiteral(".r.probant rect"),
        QStringLiteral("stroke: ") + k.RamkaProbant + QStringLiteral("; stroke-width: ")
            + LiczbaSvg(Opcje.GruboscKreskiMm * 2.2) + QLatin1Char(';'));
    // The middle anchor belongs together with Rysunek, which puts each text at half the frame
    // width. With another anchor the rows would start or end at the centre line.
    regula(QStringLiteral(".r text"),
        QStringLiteral("fill: ") + BarwaLubZastepcza(KolorTekstuRamki(Model, k), k.Tekst)
            + QStringLiteral("; text-anchor: middle; font-family: Arial, \"Helvetica Neue\", sans-serif;"));
    regula(QStringLiteral(".r.utajniona text"), QStringLiteral("font-style: italic;"));
    regula(QStringLiteral(".znak"), QStringLiteral("cursor: pointer;"));
    regula(QStringLiteral(".znak circle"),
        QStringLiteral("fill: ") + k.PrzyciskTlo + QStringLiteral("; stroke: ") + k.Znak
            + QStringLiteral("; stroke-width: ") + w + QLatin1Char(';'));
    regula(QStringLiteral(".znak path"),
        QStringLiteral("stroke: ") + k.Znak + QStringLiteral("; stroke-width: ")
            + LiczbaSvg(Opcje.GruboscKreskiMm * 1.4) + QStringLiteral("; stroke-linecap: round;"));
    regula(QStringLiteral(".znak:hover circle"), QStringLiteral("fill: ") + k.Tlo + QLatin1Char(';'));
    // The viewer hides frames and lines by toggling this class and sets no styles on them itself.
    // Because display is none and not just the visibility, hidden parts also drop out of the
    // bounding box, and fitting the view takes in only what is shown.
    regula(QStringLiteral(".ukryty"), QStringLiteral("display: none;"));
    // Works together with the viewer's beforeprint handler, which puts back the view box of the
    // whole sheet and removes pan and zoom. With automatic height the proportions of that view box
    // then decide how tall the drawing prints.
    l << QStringLiteral("@media print {") << QStringLiteral("  #pasek { display: none; }")
      << QStringLiteral("  #plansza { height: auto; }") << QStringLiteral("}");
    l << QStringLiteral("</style>") << QStringLiteral("</head>") << QStringLiteral("<body>")
      << QStringLiteral("<header>") << QStringLiteral("<h1>") + TekstHtml(tytul) + QStringLiteral("</h1>")
      << QStringLiteral("<p class=\"podtytul\">") + TekstHtml(podtytul) + QStringLiteral("</p>");
    // The legend is built from the same model and checked palette as the frames, so its samples
    // match them. Without entries the list is left out, not written empty.
    const TLegendaDiagramu legenda = LegendaDiagramu(Model, k);
    if (!legenda.isEmpty()) {
        l << QStringLiteral("<ul class=\"legenda\">");
        for (const TPozycjaLegendy& p : legenda) {
            // These colours go into a style attribute and not through PewnaPaleta, so each gets
            // its own check and fallback. Width carries meaning too: an entry marked Gruba has a
            // 3px border, like the thicker frame it stands for.
            const QString styl = QStringLiteral("background: ") + BarwaLubZastepcza(p.Tlo, k.RamkaNieznana)
                + QStringLiteral("; border: ") + (p.Gruba ? QStringLiteral("3px") : QStringLiteral("1px"))
                + QStringLiteral(" solid ") + BarwaLubZastepcza(p.Ramka, k.RamkaKresa) + QLatin1Char(';');
            l << QStringLiteral("<li><span class=\"probka\"") + Atrybut("style", styl) + QStringLiteral("></span>")
                    + TekstHtml(p.Tekst) + QStringLiteral("</li>");
        }
        l << QStringLiteral("</ul>");
    }
    l << QStringLiteral("</header>");
    return l.join(kCrLf) + kCrLf;
}

// Writes the buttons and the status field. They do nothing by themselves: the viewer listens on
// the bar and picks the action by data-akcja, which is why Strona adds this bar and the script
// under the same condition.
QString TKroDiagramHtml::Pasek() const
{
    QStringList l;
    l << QStringLiteral("<div id=\"pasek\">");
    // The first column must match the case labels in the viewer's switch; a value without a case
    // is silently ignored there. A null third column means that the button gets no title
    // attribute.
    const struct {
        const char* akcja;
        const TNapis* napis;
        const TNapis* podpowiedz;
    } przyciski[] = {
        {"powieksz", &rsPowieksz, &rsPowiekszTip},
        {"pomniejsz", &rsPomniejsz, &rsPomniejszTip},
        {"dopasuj", &rsDopasuj, &rsDopasujTip},
        {"skala1", &rsSkala1, nullptr},
        {"rozwin", &rsRozwin, nullptr},
    };
    for (const auto& p : przyciski)
        l << QStringLiteral("<button type=\"button\"") + Atrybut("data-akcja", QLatin1String(p.akcja))
                + (p.podpowiedz ? Atrybut("title", *p.podpowiedz) : QString()) + QLatin1Char('>') + TekstHtml(*p.napis)
                + QStringLiteral("</button>");
    // The stretching spacer pushes the status field to the right edge. The field starts empty and
    // the viewer finds it by its id, then rewrites its text after each recalculation of what is
    // visible.
    l << QStringLiteral("<span class=\"rozpieracz\"></span>") << QStringLiteral("<span id=\"stan\"></span>")
      << QStringLiteral("</div>");
    return l.join(kCrLf) + kCrLf;
}

// Draws the sheet with one SVG unit per millimetre. Each frame is a group moved to its top left
// corner, and everything in it uses coordinates from that corner. The viewer reads a frame's
// position from the group's transform and its size from the first rect inside, so that rect has to
// stay the frame itself.
QString TKroDiagramHtml::Rysunek(const TPaletaDiagramu& k) const
{
    const TKroDiagramLayout& u = *Uklad;
    const double W = u.SzerokoscRamkiMm, H = u.WysokoscRamki, L = u.WysokoscLinii;
    // Converts points to the millimetres of the sheet, 72 points to 25.4 mm: 12 pt gives about
    // 4.23 mm.
    const double F = u.Opcje.CzcionkaPt * 25.4 / 72;
    // The marker radius follows the row height, so markers stay in proportion to the text: a row
    // of 5 mm gives a radius of 2.1 mm.
    const double r = L * 0.42, R = Opcje.ZaokraglenieMm;
    // These values are the same in all frames, so they are turned into text once here and not
    // again for each frame.
    const QString sW = Liczba(W), sH = Liczba(H), sR = Liczba(R), sF = Liczba(F), sW2 = Liczba(W / 2);
    const QString sr = Liczba(r);
    QString s;
    // A rough size, 600 characters a frame and 120 a line, that spares most regrowing of the
    // string. Exceeding it costs time but changes nothing in the result.
    s.reserve(int(u.Ramki.size()) * 600 + int(u.Linie.size()) * 120 + 4096);
    // The view box spans the whole sheet, which is what a page without the script shows. The
    // viewer remembers it for printing and replaces it on screen with the window size in pixels,
    // where a scale of 96 / 25.4, about 3.78, gives real size.
    s += QStringLiteral("<svg id=\"plansza\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 ")
        + Liczba(u.SzerokoscArkusza) + QLatin1Char(' ') + Liczba(u.WysokoscArkusza) + QStringLiteral("\">") + kCrLf;
    // Pan and zoom are one transform on this outer group, so whatever should move with the drawing
    // must be inside it. SVG paints in document order, so the lines come first and the frames then
    // cover the line ends that run under them.
    s += QStringLiteral("<g id=\"scena\">") + kCrLf + QStringLiteral("<g id=\"linie\">") + kCrLf;
    for (const TLiniaUkladu& l : u.Linie) {
        // The attributes tell the viewer when a line may show. A "z" line needs both partners of
        // family data-r visible. A "p" line needs at least one partner and child data-d, or, when
        // data-d is negative, at least one child of the family. Both numbers are positions in the
        // arrays written by SkryptDanych.
        s += QStringLiteral("<polyline class=\"l\" data-t=\"") + (l.Typ == 0 ? QLatin1Char('z') : QLatin1Char('p'))
            + QStringLiteral("\" data-r=\"") + QString::number(l.Rodzina) + QStringLiteral("\" data-d=\"")
            + QString::number(l.Dziecko) + QStringLiteral("\" points=\"");
        for (int i = 0; i < l.Punkty.size(); ++i) {
            if (i > 0)
                s += QLatin1Char(' ');
            s += Liczba(l.Punkty.at(i).X) + QLatin1Char(',') + Liczba(l.Punkty.at(i).Y);
        }
        s += QStringLiteral("\"/>") + kCrLf;
    }
    s += QStringLiteral("</g>") + kCrLf + QStringLiteral("<g id=\"ramki\">") + kCrLf;
    const bool pelny = Model->Opcje.Tryb == tdPelny;
    for (const TRamkaUkladu& f : u.Ramki) {
        const int32_t n = f.Wezel;
        // The index is checked once here, and the flag guards each later look into the model. A
        // frame without a valid node is still drawn, with the colour for unknown persons and no
        // extra class.
        const bool jest = n >= 0 && n < Model->Wezly.size();
        QString klasa = QStringLiteral("r");
        // Role 0 gets the proband's border except in the full diagram, which singles nobody out.
        if (jest && Model->Wezly.at(n).Rola == 0 && !pelny)
            klasa += QStringLiteral(" probant");
        if (jest && Model->Wezly.at(n).Ukryta)
            klasa += QStringLiteral(" utajniona");
        s += QStringLiteral("<g class=\"") + klasa + QStringLiteral("\" data-i=\"") + QString::number(n)
            + QStringLiteral("\" transform=\"translate(") + Liczba(f.X) + QLatin1Char(',') + Liczba(f.Y)
            + QStringLiteral(")\">") + kCrLf;
        const QString wypelnienie = BarwaLubZastepcza(jest ? KolorRamki(Model, n, k) : QString(), k.RamkaNieznana);
        s += QStringLiteral("<rect width=\"") + sW + QStringLiteral("\" height=\"") + sH + QStringLiteral("\" rx=\"")
            + sR + QStringLiteral("\"") + Atrybut("fill", wypelnienie) + QStringLiteral("/>") + kCrLf;
        const int m = int(f.Wiersze.size());
        // Centres the block of rows in the frame and puts each baseline 0.72 of a row below the
        // row's top. With a height of 20, rows of 5 and two texts, the block runs from 5 to 15 and
        // the baselines fall at 8.6 and 13.6.
        for (int i = 0; i < m; ++i)
            s += QStringLiteral("<text x=\"") + sW2 + QStringLiteral("\" y=\"")
                + Liczba(H / 2 - (m / 2.0 - i - 0.72) * L) + QStringLiteral("\" font-size=\"") + sF
                + QStringLiteral("\">") + TekstHtml(f.Wiersze.at(i)) + QStringLiteral("</text>") + kCrLf;
        // The marker sits on the middle of the top edge, half outside the frame, and comes after
        // the rect so that it is painted over the border. Both bars are as long as the radius and
        // centred. The viewer shows the vertical one, class "pion", only while the branch is
        // folded, which turns the minus into a plus. Value "g" selects the set of folds towards
        // the parents.
        if (Opcje.Interaktywna && f.ZnakWGore)
            s += QStringLiteral("<g class=\"znak\" data-kier=\"g\"><circle cx=\"") + sW2
                + QStringLiteral("\" cy=\"0\" r=\"") + sr + QStringLiteral("\"/><path d=\"M ") + Liczba(W / 2 - r / 2)
                + QStringLiteral(" 0 h ") + sr + QStringLiteral("\"/><path class=\"pion\" d=\"M ") + sW2
                + QLatin1Char(' ') + Liczba(-r / 2) + QStringLiteral(" v ") + sr + QStringLiteral("\"/></g>") + kCrLf;
        // The same marker on the bottom edge, at y equal to the frame height. Value "d" selects
        // the set of folds towards the children.
        if (Opcje.Interaktywna && f.ZnakWDol)
            s += QStringLiteral("<g class=\"znak\" data-kier=\"d\"><circle cx=\"") + sW2 + QStringLiteral("\" cy=\"")
                + sH + QStringLiteral("\" r=\"") + sr + QStringLiteral("\"/><path d=\"M ") + Liczba(W / 2 - r / 2)
                + QLatin1Char(' ') + sH + QStringLiteral(" h ") + sr + QStringLiteral("\"/><path class=\"pion\" d=\"M ")
                + sW2 + QLatin1Char(' ') + Liczba(H - r / 2) + QStringLiteral(" v ") + sr + QStringLiteral("\"/></g>")
                + kCrLf;
        s += QStringLiteral("</g>") + kCrLf;
    }
    s += QStringLiteral("</g>") + kCrLf + QStringLiteral("</g>") + kCrLf + QStringLiteral("</svg>") + kCrLf;
    return s;
}

// Writes the family links as arrays of numbers. A node is its parents' family followed by its own
// families; a family is partner A, partner B and the children; a negative number means none.
// Parents 0 and 1 with child 2 give "w": [[-1,[0]],[-1,[0]],[0,[]]] and "r": [[0,1,[2]]].
QString TKroDiagramHtml::SkryptDanych() const
{
    auto lista = [](const TIndeksy& t) {
        QString s = QStringLiteral("[");
        for (int i = 0; i < t.size(); ++i) {
            if (i > 0)
                s += QLatin1Char(',');
            s += QString::number(t.at(i));
        }
        return s + QLatin1Char(']');
    };
    QString w;
    w.reserve(int(Model->Wezly.size()) * 16);
    // No node may be skipped, not even one without a frame: its place in the array is its number,
    // and data-i, the families and the proband all refer to it. The same holds for the families in
    // the loop below.
    for (int i = 0; i < Model->Wezly.size(); ++i) {
        const TWezelDiagramu& n = Model->Wezly.at(i);
        if (i > 0)
            w += QLatin1Char(',');
        w += QLatin1Char('[') + QString::number(n.RodzinaRodzicow) + QLatin1Char(',') + lista(n.Rodziny)
            + QLatin1Char(']');
    }
    QString r;
    r.reserve(int(Model->Rodziny.size()) * 20);
    for (int i = 0; i < Model->Rodziny.size(); ++i) {
        const TRodzinaDiagramu& f = Model->Rodziny.at(i);
        if (i > 0)
            r += QLatin1Char(',');
        r += QLatin1Char('[') + QString::number(f.PartnerA) + QLatin1Char(',') + QString::number(f.PartnerB)
            + QLatin1Char(',') + lista(f.Dzieci) + QLatin1Char(']');
    }
    // A negative answer is written as -1. The viewer then has no person to start from and centres
    // the first view on the visible frame nearest the middle of the drawing, unless the whole
    // drawing fits at real size.
    const int32_t probant = Model->WezelOsoby(Model->Opcje.Probant);
    QStringList l;
    l << QStringLiteral("<script>") << QStringLiteral("const DANE = {")
      << QStringLiteral("\"w\": [") + w + QStringLiteral("],") << QStringLiteral("\"r\": [") + r + QStringLiteral("],")
      << QStringLiteral("\"probant\": ") + QString::number(probant < 0 ? -1 : probant) + QLatin1Char(',')
      << QStringLiteral("\"pelny\": ")
            + (Model->Opcje.Tryb == tdPelny ? QStringLiteral("true") : QStringLiteral("false"))
      << QStringLiteral("};") << QStringLiteral("</script>");
    return l.join(kCrLf) + kCrLf;
}

QString TKroDiagramHtml::SkryptPrzegladarki() const
{
    // The texts go into string literals escaped as JSON escapes them, so no
    // translation can end the string or the script element.
    const QString widocznych = TekstJs(rsWidocznych);
    const QString zwinietych = TekstJs(rsZwinietych);
    QStringList l;
    for (const char* linia : kPrzegladarka) {
        QString t = QString::fromUtf8(linia);
        // Lines without a percent sign are copied as they are. A new script line that contains one
        // passes through both replacements, which change it only if it spells out a placeholder.
        if (t.contains(QLatin1Char('%')))
            t.replace(QLatin1String("%WIDOCZNYCH%"), widocznych).replace(QLatin1String("%ZWINIETYCH%"), zwinietych);
        l << t;
    }
    return l.join(kCrLf) + kCrLf;
}

// Puts the page together as one string without touching the disk. Options are corrected in a copy,
// so the caller's own stay as they were, and the parts are then built from the member Opcje.
QString TKroDiagramHtml::Strona(const TOpcjeHtml& opcje)
{
    TOpcjeHtml o = opcje;
    // Zero rounding is a valid choice and gives square corners, so only negative values are
    // raised. For the stroke zero is refused as well, since lines and borders of no width would
    // not show; it becomes 0.3 mm.
    if (o.ZaokraglenieMm < 0)
        o.ZaokraglenieMm = 0;
    if (o.GruboscKreskiMm <= 0)
        o.GruboscKreskiMm = 0.3;
    if (Uklad->Ramki.isEmpty())
        throw EKroDiagramHtml(rsPusty);
    // Set only after the check for an empty layout, so a refused call leaves the previous options
    // in place. It must come before the parts below, because they read the member and not the
    // local copy.
    Opcje = o;
    // Colours go into style rules and attributes: only "#rrggbb" reaches the page.
    const TPaletaDiagramu k = PewnaPaleta(o.Kolory);
    // The order matters. The viewer looks up the drawing and the bar by id as soon as it runs, and
    // stops at once if the drawing is not there yet. It also reads DANE straight away, so the data
    // script has to stand before it.
    QString s = Glowa(k);
    if (o.Interaktywna)
        s += Pasek();
    s += Rysunek(k);
    s += SkryptDanych();
    if (o.Interaktywna)
        s += SkryptPrzegladarki();
    s += QStringLiteral("</body>") + kCrLf + QStringLiteral("</html>") + kCrLf;
    return s;
}

// Builds the page, writes it and returns the number of frames on it. Each failure is reported by
// throwing EKroDiagramHtml, so a returned number means that the file is in place.
int32_t TKroDiagramHtml::Zapisz(const QString& plik, const TOpcjeHtml& opcje)
{
    // The page is finished before anything happens on disk, so an empty diagram throws here
    // without creating a directory or a file. The encoding must stay UTF-8, because the page
    // declares it in its head.
    QByteArray tresc = Strona(opcje).toUtf8();
    // Stored ahead of the write, so the content is still there when saving fails.
    Strumien = tresc;
    // A plan file name is resolved against the current directory. mkpath also creates missing
    // parent directories and succeeds when the directory already exists.
    const QString katalog = QFileInfo(plik).absolutePath();
    if (!QDir().mkpath(katalog))
        throw EKroDiagramHtml(Formatuj(rsNieMoznaKatalogu, {QDir::toNativeSeparators(katalog)}));
    // Written aside and put in place at the end: a failed write leaves an older page as it was.
    QSaveFile f(plik);
    // The steps run from left to right and stop at the first failure. A short write counts as one,
    // and in each failing case commit has not succeeded, so QSaveFile throws its temporary file
    // away. The error code is taken first inside the block, before composing the message can
    // replace it.
    if (!f.open(QIODevice::WriteOnly) || f.write(tresc) != tresc.size() || !f.flush() || !f.commit()) {
        const int kod = KodBleduSystemu();
        throw EKroDiagramHtml(Formatuj(rsNieZapisano, {QDir::toNativeSeparators(plik), OpisBleduZapisu(f, kod)}));
    }
    return int32_t(Uklad->Ramki.size());
}

// Does the whole job from database to file for a caller without a diagram of its own. Each step
// needs the one before: the layout reads the built model and the writer reads both. The objects
// refer to each other by address, and being destroyed in reverse order of declaration, none
// outlives what it points to. Exceptions from each step pass on to the caller.
int32_t ZapiszStroneDiagramu(TKroDb& db, const TOpcjeDiagramu& opcje, const TOpcjeUkladu& uklad,
    const TStanGalezi* zwiniete, const TOpcjeHtml& opcjeHtml, const QString& plik)
{
    TKroDiagram model(&db);
    model.Zbuduj(opcje);
    TKroDiagramLayout l(&model);
    l.Oblicz(uklad, zwiniete);
    TKroDiagramHtml strona(&model, &l);
    return strona.Zapisz(plik, opcjeHtml);
}
