// The page of made-up reports far larger and deeper than a test desktop (bench/synthreport.py):
// 130,000 top-level windows, one window with 130,000 children, a chain of 5,000 levels. Each
// is drawn, opened, searched and moved through to its far end without an error, while only
// the rows near the view are in the document.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import fs from 'node:fs';
import { browser, clickRow, count, file, handlesOf, listedHandles, loaded, matchCount, press,
  rowCount, rowHandles, rowState, searchFor, selectedHandle, total } from './pageview.mjs';
import { reportFacts } from './reportfacts.mjs';

const chromium = browser();
// Rows near the view: those of the view and a few above and below, far fewer than these.
const NEAR = 100;

// The row height and how many rows a page of the view moves.
const geometry = (page) => page.evaluate(() => {
  const tree = document.getElementById('tree');
  const h = tree.querySelector('.row').getBoundingClientRect().height;
  return { h, page: Math.max(1, Math.floor(tree.clientHeight / h) - 1),
    view: tree.clientHeight };
});

describe('the page of 130,000 top-level windows (flat)', () => {
  const state = loaded(chromium, 'flat');
  const facts = reportFacts(file('flat.txt'));
  const tops = facts.tops.map((w) => w.handle);

  it('draws the first rows, and only the rows near the view', async () => {
    const { page } = state;
    assert.equal(tops.length, 130000);
    assert.equal(await total(page, 'windows'), 130000);
    assert.equal(await total(page, 'top-level'), 130000);
    const drawn = await rowHandles(page);
    assert.ok(drawn.length > 10 && drawn.length < NEAR, `${drawn.length} rows drawn`);
    assert.deepEqual(drawn, tops.slice(0, drawn.length));
    assert.deepEqual(await rowState(page, tops[0]), { level: 1, place: 1, of: 130000,
      expanded: null, selected: false, invisible: false, match: false, inView: true });
    // Every eighth window of the made-up desktop is hidden.
    assert.equal((await rowState(page, tops[7])).invisible, true);
    // On the map: the windows on screen, and the hidden ones as outlines on request.
    assert.equal(await count(page, '#screen .tops rect'), 130000 - 130000 / 8);
    assert.equal(await count(page, '#screen .outlines rect'), 0);
    await page.click('#showhidden');
    assert.equal(await count(page, '#screen .outlines rect.invisible'), 130000 / 8);
    await page.click('#showhidden');
  });

  it('goes to the end and back with End, PageUp, PageDown and Home', async () => {
    const { page } = state;
    const { page: rows } = await geometry(page);
    await page.focus('#tree');
    await press(page, 'End');
    const last = tops.length - 1;
    assert.equal(await selectedHandle(page), tops[last]);
    assert.deepEqual(await rowState(page, tops[last]), { level: 1, place: 130000, of: 130000,
      expanded: null, selected: true, invisible: true, match: false, inView: true });
    assert.ok(await rowCount(page) < NEAR);
    await press(page, 'PageUp');
    assert.equal(await selectedHandle(page), tops[last - rows]);
    assert.equal((await rowState(page, tops[last - rows])).inView, true);
    await press(page, 'ArrowUp');
    assert.equal(await selectedHandle(page), tops[last - rows - 1]);
    await press(page, 'Home');
    assert.equal(await selectedHandle(page), tops[0]);
    assert.equal(await page.$eval('#tree', (tree) => tree.scrollTop), 0);
    await press(page, 'PageDown', 'PageDown', 'ArrowDown');
    assert.equal(await selectedHandle(page), tops[2 * rows + 1]);
    assert.equal((await rowState(page, tops[2 * rows + 1])).inView, true);
    await press(page, 'Home');
    await page.click(`#tree .row[data-handle="${tops[3]}"] .title`);
    assert.equal(await selectedHandle(page), tops[3]);
    assert.match(await page.$eval('#details h2', (h) => h.textContent),
      /^SynthFrameClass Document 00003 - Synth Editor$/);
  });

  it('shows at each scroll position the rows that fall there', async () => {
    const { page } = state;
    const { h, view } = await geometry(page);
    for (const fraction of [0.5, 0.9, 1]) {
      const top = await page.evaluate(async (f) => {
        const tree = document.getElementById('tree');
        tree.scrollTop = f * (tree.scrollHeight - tree.clientHeight);
        await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
        const box = tree.getBoundingClientRect();
        const row = document.elementFromPoint(box.left + 40, box.top + 2).closest('.row');
        return { handle: row.dataset.handle, place: Number(row.getAttribute('aria-posinset')) };
      }, fraction);
      // The list is taller than the scroll area may be: the view moves through it in proportion.
      const expected = Math.floor(fraction * (tops.length * h - view) / h);
      assert.ok(Math.abs(top.place - 1 - expected) <= 1,
        `at ${fraction}: row ${top.place - 1} at the top, not ${expected}`);
      assert.equal(top.handle, tops[top.place - 1]);
      assert.ok(await rowCount(page) < NEAR);
    }
    assert.equal((await rowState(page, tops[tops.length - 1])).inView, true, 'the last row');
  });

  it('opens all, closes all and searches the whole list', async () => {
    const { page } = state;
    await page.click('#expandall');
    await page.focus('#tree');
    await press(page, 'End');
    assert.equal(await selectedHandle(page), tops[tops.length - 1]);
    await page.click('#collapseall');
    await searchFor(page, 'title:document 129998');
    assert.equal(await matchCount(page), 1);
    assert.equal(await selectedHandle(page), tops[129998]);
    assert.deepEqual(await rowHandles(page), [tops[129998]]);
    await searchFor(page, 'synth');
    assert.equal(await matchCount(page), 130000);
    assert.equal(await selectedHandle(page), tops[0]);
    await press(page, 'End');
    assert.equal(await selectedHandle(page), tops[tops.length - 1]);
    assert.equal((await rowState(page, tops[tops.length - 1])).match, true);
    const pid = facts.tops[5].pid;
    await searchFor(page, `pid:${pid}`);
    assert.equal(await matchCount(page), facts.tops.filter((w) => w.pid === pid).length);
    await searchFor(page, '');
    assert.equal(await matchCount(page), null);
  });
});

describe('the page of one window with 130,000 children (fan)', () => {
  const state = loaded(chromium, 'fan');
  const facts = reportFacts(file('fan.txt'));
  const [root, ...kids] = [...facts.windows.keys()];

  it('opens and closes the window, and moves to its last child', async () => {
    const { page } = state;
    assert.equal(kids.length, 130000);
    assert.equal(await total(page, 'windows'), 130001);
    assert.deepEqual(await rowHandles(page), [root]);
    await page.click(`#tree .row[data-handle="${root}"] .toggle`);
    const drawn = await rowHandles(page);
    assert.ok(drawn.length < NEAR);
    assert.deepEqual(drawn, [root, ...kids.slice(0, drawn.length - 1)]);
    await page.focus('#tree');
    await press(page, 'End');
    assert.equal(await selectedHandle(page), kids[kids.length - 1]);
    assert.deepEqual(await rowState(page, kids[kids.length - 1]), { level: 2, place: 130000,
      of: 130000, expanded: null, selected: true, invisible: false, match: false, inView: true });
    await press(page, 'ArrowLeft');
    assert.equal(await selectedHandle(page), root);
    assert.equal((await rowState(page, root)).inView, true);
    await press(page, 'ArrowLeft');
    assert.deepEqual(await rowHandles(page), [root]);
    await page.click('#expandall');
    await page.focus('#tree');
    await press(page, 'End');
    assert.equal(await selectedHandle(page), kids[kids.length - 1]);
    await page.click('#collapseall');
    assert.deepEqual(await rowHandles(page), [root]);
  });

  it('shows the window with all of its children in the details and on the map', async () => {
    const { page } = state;
    await clickRow(page, root);
    assert.equal(await page.$eval('#details dl.fields', (dl) =>
      [...dl.children].find((dt) => dt.textContent.startsWith('children')).textContent),
    'children (130,000)');
    assert.equal(await count(page, '#details dd li button.link'), 100);
    await page.click('#details dd button.link:not([data-index])');
    assert.equal(await count(page, '#details dd button.link:not([data-index])'), 0);
    const links = await page.evaluate(() => [...document.querySelectorAll(
      '#details dd li button.link')].map((b) => b.textContent.split(' ')[1]));
    assert.deepEqual(links, kids);
    assert.equal(await count(page, '#screen .inside rect.child'), 130000);
    await page.click(`#details dd li:last-child button.link`);
    assert.equal(await selectedHandle(page), kids[kids.length - 1]);
    assert.equal((await rowState(page, kids[kids.length - 1])).inView, true);
  });

  it('searches among the children', async () => {
    const { page } = state;
    await searchFor(page, 'title:static');
    // The children's classes take turns: Button, Edit, Static, ListBox.
    assert.equal(await matchCount(page), 32500);
    assert.equal(await selectedHandle(page), kids[2]);
    assert.deepEqual((await rowHandles(page)).slice(0, 3), [root, kids[2], kids[6]]);
    await press(page, 'End');
    assert.equal(await selectedHandle(page), kids[129998]);
    assert.deepEqual(await rowState(page, kids[129998]), { level: 2, place: 32500, of: 32500,
      expanded: null, selected: true, invisible: false, match: true, inView: true });
    await searchFor(page, '00000.129999');
    assert.equal(await matchCount(page), 1);
    assert.deepEqual(await rowHandles(page), [root, kids[129999]]);
    assert.equal(await selectedHandle(page), kids[129999]);
    await searchFor(page, '');
  });
});

describe('the page of a chain of 5,000 levels (chain)', () => {
  const state = loaded(chromium, 'chain');
  const facts = reportFacts(file('chain.txt'));
  const chain = [...facts.windows.keys()];

  it('opens all 5,000 levels and goes to the deepest', async () => {
    const { page } = state;
    assert.equal(chain.length, 5000);
    assert.equal(await total(page, 'windows'), 5000);
    assert.equal(await total(page, 'top-level'), 1);
    // The made-up report does not indent its lines: the reader says so of each window line.
    assert.equal(await total(page, 'problems'), 4999);
    assert.deepEqual(await rowHandles(page), [chain[0]]);
    await page.click('#expandall');
    assert.deepEqual(await listedHandles(page), chain);
    await page.focus('#tree');
    await press(page, 'End');
    assert.equal(await selectedHandle(page), chain[4999]);
    assert.deepEqual(await rowState(page, chain[4999]), { level: 5000, place: 1, of: 1,
      expanded: null, selected: true, invisible: false, match: false, inView: true });
    await press(page, 'ArrowLeft', 'ArrowLeft');
    assert.equal(await selectedHandle(page), chain[4998]);
    assert.equal((await rowState(page, chain[4998])).expanded, 'false');
    await press(page, 'Home');
    assert.equal(await selectedHandle(page), chain[0]);
  });

  it('finds the deepest window and opens its ancestors', async () => {
    const { page } = state;
    await page.click('#collapseall');
    await searchFor(page, 'title:level 4999');
    assert.equal(await matchCount(page), 1);
    assert.equal(await selectedHandle(page), chain[4999]);
    assert.equal((await rowState(page, chain[4999])).level, 5000);
    await searchFor(page, '');
    await page.click('#collapseall');
    // A click on the parent link of the details picks that window.
    await searchFor(page, 'title:level 4999');
    const parent = await page.$$('#details dd button.link');
    await parent[0].click();
    assert.equal(await selectedHandle(page), chain[4998]);
    await searchFor(page, '');
    await page.click('#collapseall');
    assert.deepEqual(await rowHandles(page), [chain[0]]);
  });
});

// Scrolls a list of the page to a part of its height and gives the texts of the items that
// lie in its view.
const listView = (page, selector, fraction) => page.evaluate(async (s, f) => {
  const box = document.querySelector(s);
  box.scrollTop = f * (box.scrollHeight - box.clientHeight);
  await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
  const view = box.getBoundingClientRect();
  return [...box.querySelectorAll('[role=listitem]')].filter((item) => {
    const r = item.getBoundingClientRect();
    return r.top >= view.top - 0.5 && r.bottom <= view.bottom + 0.5;
  }).map((item) => item.textContent);
}, selector, fraction);

describe('the page of 25,000 windows with 200,000 stray lines between them (noisy)', () => {
  const state = loaded(chromium, 'noisy');
  const facts = reportFacts(file('noisy.txt'));
  // The report's stray lines with their numbers, as the problems list words them.
  const stray = [];
  fs.readFileSync(file('noisy.txt'), 'latin1').split('\n').forEach((line, i) => {
    if (line.startsWith('stray text ')) {
      stray.push(`line ${i + 1}: not a line of a report: "${line}"`);
    }
  });
  const parked = facts.tops.filter(({ rect }) => rect.left === -32000).map((w) => w.handle);

  it('lists every problem, drawing only the items near the view', async () => {
    const { page } = state;
    assert.equal(stray.length, 200000);
    assert.equal(await total(page, 'problems'), 200000);
    assert.ok(await count(page, '#problems *') < NEAR, 'elements of the problems list');
    // A screen reader hears a short sentence, not the list's count of items alone.
    assert.equal(await page.$eval('#problems .vlist', (l) => l.getAttribute('aria-label')),
      '200,000 problems of the report.');
    assert.equal(await page.$eval('#offmap .vlist', (l) => l.getAttribute('aria-label')),
      '6,250 windows off the map.');
    const cases = [[0, 0], [0.5, null], [1, stray.length - 1]];
    for (const [fraction, first] of cases) {
      const shown = await listView(page, '#problems .vlist', fraction);
      assert.ok(shown.length >= 5, `${shown.length} problems in view at ${fraction}`);
      const at = stray.indexOf(shown[0]);
      assert.ok(at >= 0, shown[0]);
      assert.deepEqual(shown, stray.slice(at, at + shown.length), `in order at ${fraction}`);
      if (first === 0) assert.equal(at, 0);
      if (first != null && first > 0) assert.equal(at + shown.length - 1, first, 'the last');
      if (first == null) assert.ok(Math.abs(at - stray.length / 2) < 100, `${at} in the middle`);
      assert.ok(await count(page, '#problems *') < NEAR);
    }
  });

  it('lists the windows off the map, drawing only those near the view', async () => {
    const { page } = state;
    assert.equal(parked.length, 6250);
    assert.equal(await page.$eval('#offmap h3', (h) => h.textContent),
      'Minimized, off the map (6,250)');
    assert.ok(await count(page, '#offmap *') < NEAR, 'elements of the list');
    const shown = await listView(page, '#offmap .vlist', 1);
    const last = parked[parked.length - 1];
    assert.match(shown[shown.length - 1], new RegExp(`\\(SynthFrameClass ${last}\\)$`));
    // The list's last item, drawn at its end, picks its window.
    await page.click('#offmap button.link:last-child');
    assert.equal(await selectedHandle(page), last);
  });

  it('draws the windows on screen on the map, and none of the parked ones', async () => {
    const { page } = state;
    const drawn = await handlesOf(page, '#screen .tops rect.top');
    const onScreen = facts.tops.filter(({ rect }) => rect.left !== -32000 &&
      (rect.style & 0x10000000)).map((w) => w.handle);
    assert.deepEqual(drawn, [...onScreen].reverse());
  });
});
