// Builds modules/mapy/kontury_panstw.geojson of the program folder from two
// npm packages fetched into the build folder (tools/pakiety_npm.sh):
//   world-atlas         TopoJSON of Natural Earth's country outlines, keyed
//                       by the ISO 3166 numeric code
//   i18n-iso-countries  country names in many languages, numeric <-> alpha-2
// Each country becomes one GeoJSON feature with NAME (English), NAME_XX for
// every record language the names package has, and LABEL_X / LABEL_Y: the
// pole of inaccessibility of its largest polygon, so that a label lies inside
// the country even where the bounding box's centre does not.
//
//   node kontury_panstw.mjs <node_modules folder> <output file> [largest size in bytes]
//
// The 50m outlines are written when the file stays within the size, else the
// 110m ones. Nothing here uses the network.
import fs from 'node:fs';
import path from 'node:path';

// Record languages of the program that the names package covers. The
// program's Ukrainian record code "ua" reads the key NAME_UK.
const JEZYKI = ['pl', 'en', 'de', 'ru', 'be', 'uk', 'fr', 'cs', 'lt', 'he', 'la', 'yi'];
const MIEJSC = 3; // decimals of a coordinate: about 100 m, finer than the 50m outlines
const DOMYSLNY_LIMIT = 5 * 1024 * 1024;

// Countries of Natural Earth without a numeric code that the names package
// knows by their alpha-2 code.
const BEZ_NUMERU = {Kosovo: 'XK'};

function czytajJson(plik) {
    return JSON.parse(fs.readFileSync(plik, 'utf8'));
}

// The arcs of a TopoJSON topology as absolute longitude/latitude pairs.
export function dekodujLuki(topologia) {
    const t = topologia.transform;
    return topologia.arcs.map((luk) => {
        let x = 0, y = 0;
        return luk.map((p) => {
            if (!t)
                return [p[0], p[1]];
            x += p[0];
            y += p[1];
            return [x * t.scale[0] + t.translate[0], y * t.scale[1] + t.translate[1]];
        });
    });
}

// One ring from its arc indexes: a negative index ~i is arc i backwards; each
// arc after the first drops its first point, which ends the arc before.
export function pierscien(luki, indeksy) {
    const wynik = [];
    for (const i of indeksy) {
        const luk = i >= 0 ? luki[i] : luki[~i].slice().reverse();
        luk.forEach((p, k) => {
            if (k > 0 || wynik.length === 0)
                wynik.push(p);
        });
    }
    return wynik;
}

function zaokraglij(v) {
    const m = 10 ** MIEJSC;
    return Math.round(v * m) / m;
}

// A ring rounded, without repeated points, closed; null when fewer than four
// points are left.
function zaokraglonyPierscien(r) {
    const wynik = [];
    for (const p of r) {
        const q = [zaokraglij(p[0]), zaokraglij(p[1])];
        const o = wynik[wynik.length - 1];
        if (!o || o[0] !== q[0] || o[1] !== q[1])
            wynik.push(q);
    }
    const a = wynik[0], b = wynik[wynik.length - 1];
    if (wynik.length > 1 && (a[0] !== b[0] || a[1] !== b[1]))
        wynik.push([a[0], a[1]]);
    return wynik.length >= 4 ? wynik : null;
}

// --- Label point ---

// Area of a ring in degrees squared with the longitudes shortened by the
// cosine of its latitude (sign ignored).
function pole(r) {
    let s = 0, szer = 0;
    for (const p of r)
        szer += p[1];
    const c = Math.cos((szer / r.length) * Math.PI / 180);
    for (let i = 0, j = r.length - 1; i < r.length; j = i++)
        s += (r[j][0] * c) * r[i][1] - (r[i][0] * c) * r[j][1];
    return Math.abs(s / 2);
}

function odlegloscDoOdcinka2(px, py, a, b) {
    let x = a[0], y = a[1];
    let dx = b[0] - x, dy = b[1] - y;
    if (dx !== 0 || dy !== 0) {
        const t = ((px - x) * dx + (py - y) * dy) / (dx * dx + dy * dy);
        if (t > 1) {
            x = b[0];
            y = b[1];
        } else if (t > 0) {
            x += dx * t;
            y += dy * t;
        }
    }
    dx = px - x;
    dy = py - y;
    return dx * dx + dy * dy;
}

// Signed distance from the point to the polygon's edge: positive inside.
function odlegloscDoWielokata(x, y, wielokat) {
    let wewnatrz = false;
    let min = Infinity;
    for (const r of wielokat) {
        for (let i = 0, j = r.length - 1; i < r.length; j = i++) {
            const a = r[i], b = r[j];
            if ((a[1] > y) !== (b[1] > y) && x < ((b[0] - a[0]) * (y - a[1])) / (b[1] - a[1]) + a[0])
                wewnatrz = !wewnatrz;
            min = Math.min(min, odlegloscDoOdcinka2(x, y, a, b));
        }
    }
    return (wewnatrz ? 1 : -1) * Math.sqrt(min);
}

// The pole of inaccessibility of a polygon (outer ring first, then holes):
// the inner point farthest from every edge, found by subdividing cells and
// dropping those that cannot hold a better point. Distances are taken with
// the longitudes shortened by the cosine of the middle latitude, as the
// contour map draws them.
export function punktEtykiety(wielokat, dokladnosc = 0.01) {
    const zewn = wielokat[0];
    let minX = Infinity, minY = Infinity, maxX = -Infinity, maxY = -Infinity;
    for (const p of zewn) {
        minX = Math.min(minX, p[0]);
        maxX = Math.max(maxX, p[0]);
        minY = Math.min(minY, p[1]);
        maxY = Math.max(maxY, p[1]);
    }
    const c = Math.max(0.2, Math.cos(((minY + maxY) / 2) * Math.PI / 180));
    const rzut = wielokat.map((r) => r.map((p) => [p[0] * c, p[1]]));
    const x0 = minX * c, x1 = maxX * c;
    const szer = x1 - x0, wys = maxY - minY;
    const rozmiar = Math.min(szer, wys);
    const wynik = (x, y) => [zaokraglij(x / c), zaokraglij(y)];
    if (rozmiar === 0)
        return wynik(x0, minY);

    const komorka = (x, y, h) => {
        const d = odlegloscDoWielokata(x, y, rzut);
        return {x, y, h, d, max: d + h * Math.SQRT2};
    };
    // Start from the centroid of the outer ring, else the box's centre.
    let najlepsza = komorka(x0 + szer / 2, minY + wys / 2, 0);
    {
        let a = 0, cx = 0, cy = 0;
        const r = rzut[0];
        for (let i = 0, j = r.length - 1; i < r.length; j = i++) {
            const f = r[i][0] * r[j][1] - r[j][0] * r[i][1];
            cx += (r[i][0] + r[j][0]) * f;
            cy += (r[i][1] + r[j][1]) * f;
            a += f * 3;
        }
        if (a !== 0) {
            const s = komorka(cx / a, cy / a, 0);
            if (s.d > najlepsza.d)
                najlepsza = s;
        }
    }
    const kolejka = [];
    const h = rozmiar / 2;
    for (let x = x0; x < x1; x += rozmiar)
        for (let y = minY; y < maxY; y += rozmiar)
            kolejka.push(komorka(x + h, y + h, h));
    while (kolejka.length) {
        // The cell with the best promise first (a linear pick is fast enough
        // for a few hundred countries).
        let k = 0;
        for (let i = 1; i < kolejka.length; i++)
            if (kolejka[i].max > kolejka[k].max)
                k = i;
        const k0 = kolejka[k];
        kolejka[k] = kolejka[kolejka.length - 1];
        kolejka.pop();
        if (k0.d > najlepsza.d)
            najlepsza = k0;
        if (k0.max - najlepsza.d <= dokladnosc)
            continue;
        const p = k0.h / 2;
        kolejka.push(komorka(k0.x - p, k0.y - p, p), komorka(k0.x + p, k0.y - p, p),
            komorka(k0.x - p, k0.y + p, p), komorka(k0.x + p, k0.y + p, p));
    }
    return wynik(najlepsza.x, najlepsza.y);
}

// --- Names ---

function nazwy(katalogNazw) {
    const kody = czytajJson(path.join(katalogNazw, 'codes.json'));
    const numerNaKod = {};
    for (const w of kody)
        numerNaKod[w[2]] = w[0];
    const jezyki = {};
    for (const j of JEZYKI) {
        const plik = path.join(katalogNazw, 'langs', j + '.json');
        if (fs.existsSync(plik))
            jezyki[j] = czytajJson(plik).countries;
    }
    return {numerNaKod, jezyki};
}

function nazwaW(jezyk, kod) {
    const n = jezyk && jezyk[kod];
    return Array.isArray(n) ? n[0] : n;
}

// --- The feature collection ---

export function kontury(topologia, katalogNazw) {
    const {numerNaKod, jezyki} = nazwy(katalogNazw);
    const luki = dekodujLuki(topologia);
    const geometrie = topologia.objects.countries.geometries;
    // Natural Earth keeps some countries in two records (Australia and its
    // Ashmore and Cartier Islands): one feature per code.
    const panstwa = new Map();
    for (const g of geometrie) {
        const wielokaty = g.type === 'Polygon' ? [g.arcs] : g.type === 'MultiPolygon' ? g.arcs : [];
        const klucz = g.id !== undefined ? 'n' + g.id : 'x' + g.properties.name;
        if (!panstwa.has(klucz))
            panstwa.set(klucz, {id: g.id, nazwa: g.properties.name, wielokaty: []});
        for (const w of wielokaty) {
            const rs = w.map((r) => zaokraglonyPierscien(pierscien(luki, r)));
            if (rs[0])
                panstwa.get(klucz).wielokaty.push(rs.filter((r) => r));
        }
    }
    const obiekty = [];
    for (const p of panstwa.values()) {
        if (!p.wielokaty.length)
            continue;
        const kod = p.id !== undefined ? numerNaKod[p.id] : BEZ_NUMERU[p.nazwa];
        const wlasciwosci = {NAME: nazwaW(jezyki.en, kod) || p.nazwa};
        if (kod)
            wlasciwosci.ISO_A2 = kod;
        for (const [j, lista] of Object.entries(jezyki)) {
            const n = nazwaW(lista, kod);
            if (n)
                wlasciwosci['NAME_' + j.toUpperCase()] = n;
        }
        let najwiekszy = p.wielokaty[0];
        for (const w of p.wielokaty)
            if (pole(w[0]) > pole(najwiekszy[0]))
                najwiekszy = w;
        const [lx, ly] = punktEtykiety(najwiekszy);
        wlasciwosci.LABEL_X = lx;
        wlasciwosci.LABEL_Y = ly;
        const geometria = p.wielokaty.length === 1 ? {type: 'Polygon', coordinates: p.wielokaty[0]}
                                                    : {type: 'MultiPolygon', coordinates: p.wielokaty};
        obiekty.push({type: 'Feature', properties: wlasciwosci, geometry: geometria});
    }
    obiekty.sort((a, b) => (a.properties.NAME < b.properties.NAME ? -1 : a.properties.NAME > b.properties.NAME ? 1 : 0));
    return obiekty;
}

function tekst(obiekty, zrodlo) {
    // One feature a line keeps the file readable and diffable.
    return '{"type":"FeatureCollection",\n"source":' + JSON.stringify(zrodlo) + ',\n"features":[\n'
        + obiekty.map((o) => JSON.stringify(o)).join(',\n') + '\n]}\n';
}

function main() {
    const [katalog, wyjscie, limitTekst] = process.argv.slice(2);
    if (!katalog || !wyjscie) {
        console.error('usage: node kontury_panstw.mjs <node_modules folder> <output file> [largest size in bytes]');
        process.exit(2);
    }
    const limit = limitTekst ? Number(limitTekst) : DOMYSLNY_LIMIT;
    const atlas = path.join(katalog, 'world-atlas');
    const katalogNazw = path.join(katalog, 'i18n-iso-countries');
    const wersja = (k) => czytajJson(path.join(k, 'package.json')).version;
    let wynik = null;
    for (const skala of ['50m', '110m']) {
        const obiekty = kontury(czytajJson(path.join(atlas, `countries-${skala}.json`)), katalogNazw);
        const zrodlo = `Natural Earth ${skala} admin 0 countries (public domain) through world-atlas ${wersja(atlas)}; `
            + `names from i18n-iso-countries ${wersja(katalogNazw)} (MIT)`;
        wynik = tekst(obiekty, zrodlo);
        if (Buffer.byteLength(wynik) <= limit)
            break;
    }
    fs.mkdirSync(path.dirname(wyjscie), {recursive: true});
    const tymczasowy = wyjscie + '.tmp';
    fs.writeFileSync(tymczasowy, wynik);
    fs.renameSync(tymczasowy, wyjscie);
}

if (import.meta.url === `file://${process.argv[1]}` || process.argv[1]?.endsWith('kontury_panstw.mjs'))
    main();
