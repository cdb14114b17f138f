// How the snapshot page looks and links: the map as the screen looks (opaque windows in Z-order,
// labels only where they can be read, hidden windows on request, monitors framed), links to a
// window in the address, the dark and light schemes, the contrast of every text, the print
// style sheet and the page's own find. On made-up busy desktops (bench/synthreport.py screens)
// of 240 and 5,040 windows on two monitors.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { describe, it } from 'node:test';
import { open } from './browser.mjs';
import { browser, clickRow, file, loaded, rowState, selectedHandle } from './pageview.mjs';
import { reportFacts } from './reportfacts.mjs';

const chromium = browser();
const WS_VISIBLE = 0x10000000;

// The top-level windows on screen, front first: visible, with a rectangle, not parked.
function onScreen(facts) {
  return facts.tops.filter(({ rect }) => rect && rect.right > rect.left &&
    rect.bottom > rect.top && (rect.style & WS_VISIBLE) && rect.left !== -32000);
}

// The map as drawn: each window's rectangle in Z-order (back first) with its computed fill, and
// each label with its box in the screen's pixels.
const drawnMap = (page) => page.evaluate(() => {
  const windows = [...document.querySelectorAll('#screen .tops rect.top')].map((r) => {
    const style = getComputedStyle(r);
    return { handle: r.dataset.handle, x: +r.getAttribute('x'), y: +r.getAttribute('y'),
      width: +r.getAttribute('width'), height: +r.getAttribute('height'), fill: style.fill,
      fillOpacity: Number(style.fillOpacity), opacity: Number(style.opacity) };
  });
  const labels = [...document.querySelectorAll('#screen text.label')].map((t) => {
    const b = t.getBBox();
    const screen = t.getBoundingClientRect();
    return { handle: t.dataset.handle, text: t.textContent, x: b.x, y: b.y, width: b.width,
      height: b.height, screen: { x: screen.x, y: screen.y, width: screen.width,
        height: screen.height } };
  });
  return { windows, labels };
});

// Each window's title, from its window line.
function titlesOf(report) {
  const titles = new Map();
  for (const m of fs.readFileSync(report, 'latin1').matchAll(
    /wnd([0-9a-f]{8}) : tid=[0-9a-f]{8} pid=[0-9a-f]{8} '(.*)'$/gm)) {
    if (!titles.has(m[1])) titles.set(m[1], m[2]);
  }
  return titles;
}

const overlap = (a, b) => a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
  b.y < a.y + a.height;
// A box inside another, allowing for rounding.
const inside = (a, b) => a.x >= b.x - 0.5 && a.y >= b.y - 0.5 &&
  a.x + a.width <= b.x + b.width + 0.5 && a.y + a.height <= b.y + b.height + 0.5;

for (const [name, windows] of [['busy', 240], ['busy5000', 5040]]) {
  describe(`the map of a busy desktop of ${windows.toLocaleString('en')} windows (${name})`, () => {
    const state = loaded(chromium, name);
    const facts = reportFacts(file(name + '.txt'));
    const front = onScreen(facts);

    it('draws the windows on screen opaque, in Z-order, the front one on top', async () => {
      const { windows: drawn } = await drawnMap(state.page);
      assert.deepEqual(drawn.map((w) => w.handle), front.map((w) => w.handle).reverse());
      for (const w of drawn) {
        assert.deepEqual([w.fillOpacity, w.opacity], [1, 1], `window ${w.handle}`);
        assert.doesNotMatch(w.fill, /rgba|none|transparent/, `fill of ${w.handle}`);
      }
      // Where two windows overlap, the one in front is what the screen shows there: at the
      // middle of each overlap of the front window with one behind it.
      const box = ({ rect }) => ({ x: rect.left, y: rect.top, width: rect.right - rect.left,
        height: rect.bottom - rect.top });
      const a = box(front[0]);
      const behind = front.slice(1).map(box).filter((b) => overlap(a, b));
      assert.ok(behind.length > 0, 'windows behind the front one');
      const points = behind.map((b) => {
        const x = (Math.max(a.x, b.x) + Math.min(a.x + a.width, b.x + b.width)) / 2;
        const y = (Math.max(a.y, b.y) + Math.min(a.y + a.height, b.y + b.height)) / 2;
        return [x, y];
      });
      const hits = await state.page.evaluate((all) => {
        const svg = document.querySelector('#screen svg.base');
        const m = svg.getScreenCTM();
        return all.map(([x, y]) => {
          const p = new DOMPoint(x, y).matrixTransform(m);
          return document.elementFromPoint(p.x, p.y).dataset.handle;
        });
      }, points);
      assert.deepEqual(new Set(hits), new Set([front[0].handle]));
    });

    it('labels windows only where the label can be read: uncovered, none overlapping', async () => {
      const { windows: drawn, labels } = await drawnMap(state.page);
      assert.ok(labels.length >= 3, `${labels.length} labels`);
      const z = new Map(drawn.map((w, i) => [w.handle, i])); // higher is further in front
      const titles = titlesOf(file(name + '.txt'));
      for (const label of labels) {
        const own = drawn[z.get(label.handle)];
        assert.ok(own, `label ${label.handle} has its window`);
        assert.ok(inside(label, own), `label ${label.handle} inside its window`);
        for (const other of drawn.slice(z.get(label.handle) + 1)) {
          assert.ok(!overlap(label, other), `label ${label.handle} under ${other.handle}`);
        }
        // The title, or as much of it as fits, and an ellipsis.
        const title = titles.get(label.handle);
        assert.ok(label.text === title || (label.text.endsWith('\u2026') &&
          label.text.length > 1 && title.startsWith(label.text.slice(0, -1))),
          `${label.text} of ${title}`);
      }
      for (let i = 0; i < labels.length; ++i) {
        for (let j = i + 1; j < labels.length; ++j) {
          assert.ok(!overlap(labels[i].screen, labels[j].screen),
            `labels ${labels[i].handle} and ${labels[j].handle} overlap`);
        }
      }
    });

    it('shows hidden windows only on request, as outlines', async () => {
      const { page } = state;
      const hidden = facts.tops.filter(({ rect }) => rect && !(rect.style & WS_VISIBLE))
        .map((w) => w.handle);
      assert.ok(hidden.length > 0);
      const outlines = () => page.$$eval('#screen .outlines rect', (rects) => rects.map((r) =>
        [r.dataset.handle, getComputedStyle(r).fill, getComputedStyle(r).strokeDasharray]));
      assert.deepEqual(await outlines(), []);
      await page.click('#showhidden');
      const shown = await outlines();
      assert.deepEqual(shown.map(([h]) => h), [...hidden].reverse());
      for (const [h, fill] of shown) assert.deepEqual([h, fill], [h, 'none']);
      assert.notEqual(shown[0][2], 'none', 'dashed');
      await page.click('#showhidden');
      assert.deepEqual(await outlines(), []);
    });

    it('tells a window\'s title, process and handle on hover, and selects it on a click',
      async () => {
        const { page } = state;
        const target = front[0].handle;
        const point = await page.$eval(`#screen rect.top[data-handle="${target}"]`, (r) => {
          const box = r.getBoundingClientRect();
          return { x: box.left + box.width / 2, y: box.top + box.height - 3 };
        });
        await page.mouse.move(point.x, point.y);
        const tip = await page.$eval(`#screen rect.top[data-handle="${target}"] title`,
          (t) => t.textContent);
        const title = (await page.$eval(`#tree .row[data-handle="${target}"] .title`,
          (t) => t.textContent));
        // A report without a processes section names the process by its pid.
        assert.equal(tip, `${title}, pid ${facts.windows.get(target).pid}, window ${target}`);
        await page.mouse.click(point.x, point.y);
        assert.equal(await selectedHandle(page), target);
        const outline = await page.$$eval('#screen .inside rect.selected', (rects) =>
          rects.map((r) => r.dataset.handle));
        assert.deepEqual(outline, [target]);
      });

    it('frames each monitor and marks the primary one', async () => {
      const { page } = state;
      const frames = await page.$$eval('#map rect.monitor', (rects) => rects.map((r) =>
        ({ x: r.getAttribute('x'), width: r.getAttribute('width'),
          primary: r.classList.contains('primary'),
          dashes: getComputedStyle(r).strokeDasharray, width3: getComputedStyle(r).strokeWidth })));
      assert.deepEqual(frames.map(({ x, width, primary }) => [x, width, primary]),
        [['0', '1600', true], ['1600', '960', false]]);
      assert.notDeepEqual([frames[0].dashes, frames[0].width3],
        [frames[1].dashes, frames[1].width3], 'the primary one framed unlike the other');
      assert.match(await page.$eval('#mapinfo', (p) => p.textContent),
        /2 monitors; the primary monitor framed bold, at 0,0/);
      assert.match(await page.$eval('#screen', (s) => s.getAttribute('aria-label')),
        /^Screen map: [\d,]+ windows on screen, 2 monitors\.$/);
    });
  });
}

// The handle in the address, and whether the history grew.
const address = (page) => page.evaluate(() => ({ hash: location.hash, length: history.length }));

describe('links to a window (busy)', () => {
  const facts = reportFacts(file('busy.txt'));
  // A control under the eleventh frame: its row is hidden in the closed tree.
  const target = [...facts.windows.values()].filter((w) => w.level === 1)[31].handle;
  const linked = loaded(chromium, 'busy', `#wnd${target}`);

  it('selects the window of the address, shows its row and its details', async () => {
    const { page } = linked;
    assert.equal(await selectedHandle(page), target);
    assert.equal((await rowState(page, target)).inView, true);
    assert.match(await page.$eval('#details', (d) => d.textContent), new RegExp(target));
  });

  it('puts a selected window in the address, leaving the history as it was', async () => {
    const { page } = linked;
    const before = await address(page);
    const other = facts.tops[5].handle;
    await clickRow(page, other);
    assert.deepEqual(await address(page), { hash: `#wnd${other}`, length: before.length });
    await page.keyboard.press('ArrowDown');
    assert.deepEqual(await address(page), { hash: `#wnd${await selectedHandle(page)}`,
      length: before.length });
  });

  it('follows an address changed while the page is open', async () => {
    const { page } = linked;
    const other = facts.tops[9].handle;
    await page.evaluate((h) => { location.hash = '#wnd' + h; }, other);
    await page.waitForFunction((h) => document.querySelector(
      '#tree .row[aria-selected=true]')?.dataset.handle === h, {}, other);
  });

  it('says so when the address names no window, and selects nothing', async () => {
    for (const hash of ['#wnd7fff0000', '#window12']) {
      const { page, errors } = await open(chromium.chromium.browser, file('busy.html'),
        undefined, 'desksnap-page-drawn', hash);
      assert.equal(await page.$('#tree .row[aria-selected=true]'), null, hash);
      const text = await page.$eval('#details', (d) => d.textContent);
      assert.match(text, hash === '#wnd7fff0000' ? /^No window wnd7fff0000 in this snapshot\.$/ :
        /names no window/, hash);
      assert.deepEqual(errors, []);
      await page.close();
    }
  });
});

// Every text drawn on the page: its colour and the colour under it, blended down to the first
// opaque background, as the contrast rules compute them. SVG labels are read against the strip
// they lie on.
const textColours = (page) => page.evaluate(() => {
  const rgba = (text) => {
    const m = /rgba?\(([^)]+)\)/.exec(text);
    if (!m) return null;
    const [r, g, b, a = 1] = m[1].split(/[ ,/]+/).filter(Boolean).map(Number);
    return [r, g, b, a];
  };
  const over = (top, below) => top[3] >= 1 ? top : [0, 1, 2].map((i) =>
    top[i] * top[3] + below[i] * (1 - top[3])).concat(1);
  const background = (e) => {
    const layers = [];
    for (let n = e; n; n = n.parentElement) {
      const c = rgba(getComputedStyle(n).backgroundColor);
      if (c && c[3] > 0) {
        layers.push(c);
        if (c[3] >= 1) break;
      }
    }
    let colour = [255, 255, 255, 1];
    for (const layer of layers.reverse()) colour = over(layer, colour);
    return colour;
  };
  const out = [];
  for (const e of document.querySelectorAll('body *')) {
    if (e.closest('svg, script, style, option')) continue;
    const own = [...e.childNodes].some((n) => n.nodeType === 3 && n.textContent.trim());
    if (!own) continue;
    const box = e.getBoundingClientRect();
    const style = getComputedStyle(e);
    if (!box.width || !box.height || style.visibility === 'hidden') continue;
    let opacity = 1;
    for (let n = e; n; n = n.parentElement) opacity *= Number(getComputedStyle(n).opacity);
    const bg = background(e);
    const fg = rgba(style.color);
    out.push({ what: `${e.tagName.toLowerCase()}.${e.className} "${e.textContent.slice(0, 30)}"`,
      fg: over([fg[0], fg[1], fg[2], fg[3] * opacity], bg), bg });
  }
  for (const t of document.querySelectorAll('#screen text.label')) {
    const strip = document.querySelector(`#screen path.bar[data-handle="${t.dataset.handle}"]`);
    out.push({ what: `label "${t.textContent}"`, fg: rgba(getComputedStyle(t).fill),
      bg: rgba(getComputedStyle(strip).fill), opacity: Number(getComputedStyle(t).fillOpacity) });
  }
  return out;
});

function luminance([r, g, b]) {
  const [R, G, B] = [r, g, b].map((v) => {
    const c = v / 255;
    return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  });
  return 0.2126 * R + 0.7152 * G + 0.0722 * B;
}

const contrast = (a, b) => {
  const [x, y] = [luminance(a), luminance(b)].sort((p, q) => q - p);
  return (x + 0.05) / (y + 0.05);
};

describe('the schemes and the contrast of every text (busy, fields)', () => {
  const busy = loaded(chromium, 'busy');
  const fields = loaded(chromium, 'fields');
  const bodyBackground = (page) => page.evaluate(() => getComputedStyle(document.body)
    .backgroundColor);
  const dark = (colour) => luminance(colour.match(/\d+/g).map(Number)) < 0.1;

  it('follows the system\'s scheme, and the switch overrides it', async () => {
    const { page } = busy;
    await page.bringToFront();
    const cases = [
      // system, switch, dark
      ['light', 'auto', false],
      ['dark', 'auto', true],
      ['dark', 'light', false],
      ['light', 'dark', true],
    ];
    for (const [system, choice, expected] of cases) {
      await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: system }]);
      await page.select('#scheme', choice);
      const colours = await page.evaluate(() => [document.body, document.querySelector(
        '#screen svg.base'), document.getElementById('detailpane')].map((e) =>
        getComputedStyle(e).backgroundColor));
      for (const colour of colours) assert.equal(dark(colour), expected, `${system} ${choice}`);
      const strip = await page.$eval('#screen path.bar', (p) => getComputedStyle(p).fill);
      assert.notEqual(strip, await bodyBackground(page));
    }
    await page.select('#scheme', 'auto');
    await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'light' }]);
  });

  it('gives every text a contrast of at least 4.5 to 1 in both schemes', async () => {
    // Rows of every kind in view: hidden, matched, selected; and the details of a window of
    // every field.
    const facts = reportFacts(file('busy.txt'));
    const hidden = facts.tops.find(({ rect }) => !(rect.style & WS_VISIBLE)).handle;
    await busy.page.bringToFront();
    await busy.page.type('#search', 'Document 0000');
    await busy.page.keyboard.press('Enter');
    await clickRow(busy.page, hidden);
    await fields.page.bringToFront();
    await fields.page.click('#expandall');
    await fields.page.click('#tree .row:nth-child(2) .title');
    for (const scheme of ['light', 'dark']) {
      for (const { page } of [busy, fields]) {
        await page.bringToFront();
        await page.select('#scheme', scheme);
        const texts = await textColours(page);
        assert.ok(texts.length > 40, `${texts.length} texts`);
        assert.ok(texts.some((t) => t.what.startsWith('label')));
        const faint = texts.filter(({ fg, bg }) => contrast(fg, bg) < 4.5)
          .map(({ what, fg, bg }) => `${what}: ${contrast(fg, bg).toFixed(2)}`);
        assert.deepEqual(faint, [], scheme);
      }
    }
    for (const { page } of [busy, fields]) await page.select('#scheme', 'auto');
  });
});

describe('print (busy, busy5000)', () => {
  const busy = loaded(chromium, 'busy');
  const large = loaded(chromium, 'busy5000');
  // Under print media, once the page has had a frame to answer the change of media.
  const printed = (page) => page.evaluate(async () => {
    await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve)));
    return {
    shown: ['#map', '.mapcontrols', '.toolbar', '#tree', '#details', '#printtree', '#findnote']
      .filter((s) => getComputedStyle(document.querySelector(s)).display !== 'none' &&
        document.querySelector(s).getClientRects().length > 0),
    rows: [...document.querySelectorAll('#printtree .row')].map((r) => [r.dataset.handle,
      Number(r.style.paddingLeft.replace('em', ''))]),
    text: document.getElementById('printtree').textContent,
    background: getComputedStyle(document.body).backgroundColor,
    };
  });

  it('prints the details and the whole tree opened out, without the map and its controls',
    async () => {
      const { page } = busy;
      const facts = reportFacts(file('busy.txt'));
      await page.bringToFront();
      await clickRow(page, facts.tops[2].handle);
      await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'dark' }]);
      await page.emulateMediaType('print');
      const view = await printed(page);
      assert.deepEqual(view.shown, ['#details', '#printtree']);
      assert.deepEqual(view.rows.map(([h]) => h), [...facts.windows.keys()]);
      assert.ok(view.rows.some(([, indent]) => indent > 1), 'children indented');
      assert.equal(view.background, 'rgb(255, 255, 255)', 'on white, in either scheme');
      await page.emulateMediaType('screen');
      await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'light' }]);
      assert.deepEqual((await printed(page)).rows, []);
    });

  it('prints the selected window\'s subtree of a desktop of more than 5,000 windows',
    async () => {
      const { page } = large;
      const facts = reportFacts(file('busy5000.txt'));
      const handles = [...facts.windows.keys()];
      const top = facts.tops[7].handle;
      await page.bringToFront();
      await clickRow(page, top);
      await page.emulateMediaType('print');
      const view = await printed(page);
      const at = handles.indexOf(top);
      assert.deepEqual(view.rows.map(([h]) => h), handles.slice(at, at + 4));
      assert.match(view.text, /^The subtree of SynthFrameClass [0-9a-f]{8}: 4 of 5,040 windows\./);
      await page.emulateMediaType('screen');
    });
});

describe('find (busy)', () => {
  const state = loaded(chromium, 'busy');

  it('takes Ctrl+F and "/" to the page\'s search, and says why beside the tree', async () => {
    const { page } = state;
    for (const keys of [['Control', 'f'], ['/']]) {
      await page.focus('#tree');
      if (keys.length === 2) {
        await page.keyboard.down('Control');
        await page.keyboard.press('f');
        await page.keyboard.up('Control');
      } else {
        await page.keyboard.press('/');
      }
      assert.equal(await page.evaluate(() => document.activeElement.id), 'search', keys.join('+'));
      assert.equal(await page.$eval('#search', (s) => s.value), '');
    }
    assert.match(await page.$eval('#findnote', (p) => p.textContent.replace(/\s+/g, ' ')),
      /browser's own find sees only the rows in view/);
  });
});

describe('the trend page in both schemes (trend)', () => {
  it('follows the system\'s scheme, every text at 4.5 to 1 or more', async () => {
    const { page, errors } = await open(chromium.chromium.browser, file('trend.html'),
      undefined, 'desksnap-trend-drawn');
    for (const [scheme, dark] of [['light', false], ['dark', true]]) {
      await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
      const body = await page.evaluate(() => getComputedStyle(document.body).backgroundColor);
      assert.equal(luminance(body.match(/\d+/g).map(Number)) < 0.1, dark, scheme);
      const texts = await textColours(page);
      assert.ok(texts.length > 5, `${texts.length} texts`);
      const faint = texts.filter(({ fg, bg }) => contrast(fg, bg) < 4.5)
        .map(({ what, fg, bg }) => `${what}: ${contrast(fg, bg).toFixed(2)}`);
      assert.deepEqual(faint, [], scheme);
    }
    assert.deepEqual(errors, []);
    await page.close();
  });
});
