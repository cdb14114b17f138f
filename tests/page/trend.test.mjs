// The trend page and the atoms panel of an atom-only report in headless Chromium, on the
// made-up series of tests/page/makepages.py (trend.txt): three snapshots an hour apart of a
// program whose atoms of one shape per table leak, with names and a program name that are markup.
//
//   DESKSNAP_PAGES=build/page node --test tests/page/
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { launch, open } from './browser.mjs';

const pages = process.env.DESKSNAP_PAGES || 'build/page';
const file = (name) => path.join(pages, name);

let chromium;
before(async () => { chromium = await launch(); });
after(async () => { await chromium?.close(); });

function loaded(name, drawn) {
  const state = {};
  before(async () => Object.assign(state,
    await open(chromium.browser, file(name), { width: 1400, height: 900 }, drawn)));
  after(async () => {
    assert.deepEqual(state.requests, [], 'requests left the page');
    assert.deepEqual(state.errors, [], 'console errors');
    await state.page?.close();
  });
  return state;
}

// What the page must not have let in: markup of the names.
const injected = (page) => page.evaluate(() => ({
  pwned: typeof window.__pwned,
  markup: [...document.querySelectorAll('img, b, i, iframe')].map((e) => e.outerHTML),
  scripts: document.scripts.length,
}));

describe('the trend page of a made-up series', () => {
  const state = loaded('trend.html', 'desksnap-trend-drawn');

  it('charts each table\'s count of string atoms over the snapshots', async () => {
    const { page } = state;
    const charts = await page.$$eval('#charts .table', (boxes) => boxes.map((b) => ({
      table: b.dataset.table,
      title: b.querySelector('h3').textContent,
      points: b.querySelector('polyline.count').getAttribute('points').split(' ').length,
    })));
    assert.deepEqual(charts, [
      { table: 'local', title: 'local atoms: 0 \u2192 0 string atoms', points: 3 },
      { table: 'global', title: 'global atoms: 8 \u2192 28 string atoms', points: 3 },
      { table: 'user', title: 'user atoms: 10 \u2192 50 string atoms', points: 3 },
    ]);
    // A steady rise over even hours draws a straight line: the middle point halfway.
    const ys = await page.$eval('#charts .table[data-table=global] polyline.count',
      (line) => line.getAttribute('points').split(' ').map((p) => Number(p.split(',')[1])));
    assert.ok(Math.abs(ys[1] - (ys[0] + ys[2]) / 2) < 0.2, String(ys));
    assert.equal(await page.$eval('#span', (p) => p.textContent),
      '3 snapshots, 2026-12-21T09:00:00Z to 2026-12-21T11:00:00Z');
  });

  it('lists the rising groups, largest growth first, with their attribution, as text', async () => {
    const { page } = state;
    const rows = await page.$$eval('#groups tbody tr', (trs) => trs.map((tr) => ({
      table: tr.dataset.table,
      growth: tr.cells[0].textContent,
      shape: tr.querySelector('code.shape').textContent,
      perhour: tr.cells[4].textContent,
      by: tr.querySelector('.processes').textContent,
    })));
    assert.deepEqual(rows, [
      { table: 'user', growth: '+40', shape: '</script><!--WM_#', perhour: '20.0',
        by: 'creator unknown' },
      { table: 'global', growth: '+20', shape: '<img src=x onerror=window.__pwned=#>#.#',
        perhour: '10.0', by: '<i>leaky</i>.exe (pid 676): id in the name, a weaker match' },
    ]);
    assert.deepEqual(await injected(page), { pwned: 'undefined', markup: [], scripts: 2 });
  });
});

describe('the trend page of a table that fills within minutes', () => {
  const state = loaded('trendfill.html', 'desksnap-trend-drawn');

  // The chart's geometry: the capacity line, the projection, the ticks and the last point.
  const geometry = (page) => page.$eval('#charts .table[data-table=global]', (box) => {
    const line = (l) => l && ['x1', 'y1', 'x2', 'y2'].map((a) => Number(l.getAttribute(a)));
    const dots = [...box.querySelectorAll('.points circle')];
    return {
      text: box.querySelector('p.projection').textContent,
      label: box.querySelector('svg.chart').getAttribute('aria-label'),
      capacity: line(box.querySelector('line.capacity')),
      projection: line(box.querySelector('line.projection')),
      dashed: getComputedStyle(box.querySelector('line.projection')).strokeDasharray,
      ticks: [...box.querySelectorAll('.ticks text')].map((t) => t.textContent),
      last: [Number(dots.at(-1).getAttribute('cx')), Number(dots.at(-1).getAttribute('cy'))],
      tips: dots.map((d) => d.querySelector('title').textContent),
    };
  });

  it('draws the capacity and a dashed projection from the last count to it', async () => {
    const g = await geometry(state.page);
    assert.equal(g.text, '+6000.0 per hour, capacity 16,384; full in about 2 min, at ' +
      '2027-01-04T13:24Z');
    // The capacity line spans the chart at the height of 16,384.
    assert.equal(g.capacity[1], g.capacity[3]);
    // The projection starts at the last point and ends on the capacity line, to its right.
    assert.ok(Math.hypot(g.projection[0] - g.last[0], g.projection[1] - g.last[1]) < 0.1,
      `${g.projection} from ${g.last}`);
    assert.ok(Math.abs(g.projection[3] - g.capacity[1]) < 0.01, String(g.projection));
    assert.ok(g.projection[2] > g.last[0]);
    assert.notEqual(g.dashed, 'none');
  });

  it('puts the snapshots on a real time axis, with ticks, a tooltip each, and a sentence',
    async () => {
      const g = await geometry(state.page);
      // 13:20 to the projected 13:23:50, a tick a minute.
      assert.deepEqual(g.ticks, ['13:20', '13:21', '13:22', '13:23']);
      assert.deepEqual(g.tips, [
        '2027-01-04T13:20:00Z: 16,000 string atoms (build/page/trendfill.txt#1)',
        '2027-01-04T13:21:00Z: 16,100 string atoms (build/page/trendfill.txt#2)',
        '2027-01-04T13:22:00Z: 16,200 string atoms (build/page/trendfill.txt#3)',
      ].map((t) => t.replace('build/page/', `${pages}/`)));
      assert.equal(g.label, 'global atoms went from 16,000 to 16,200 of 16,384 over 3 ' +
        'snapshots; full in about 2 min, at 2027-01-04T13:24Z.');
    });
});

describe('the trend page of an hour of a leak', () => {
  const state = loaded('trendday.html', 'desksnap-trend-drawn');

  it('projects the global table full, and shows it for the screenshot', async () => {
    const { page } = state;
    // 13,000 atoms and 40 more a minute: 15,320 at 13:58, 1,064 left, full at 14:24:36.
    assert.equal(await page.$eval('#charts .table[data-table=global] p.projection',
      (p) => p.textContent), '+2400.0 per hour, capacity 16,384; full in about 27 min, at ' +
      '2027-01-04T14:25Z');
    assert.equal(await page.$$eval('#groups tbody tr', (rows) => rows.length), 2);
    await page.screenshot({ path: file('trend.png') });
  });
});

describe('the snapshot page of an atom-only report', () => {
  const state = loaded('atomseries.html', 'desksnap-tree-drawn');

  it('shows the user table beside the other two, and who uses the groups', async () => {
    const { page } = state;
    const tables = await page.$$eval('#atoms .atomtable', (boxes) => boxes.map((b) => ({
      title: b.querySelector('h3').textContent,
      used: Number(b.querySelector('.bar').getAttribute('aria-valuenow')),
      by: [...b.querySelectorAll('.usedby')].map((u) => u.textContent),
    })));
    assert.deepEqual(tables, [
      { title: 'Global atoms', used: 28, by: [
        'used by <i>leaky</i>.exe (pid 676): id in the name, a weaker match', 'creator unknown'] },
      { title: 'User atoms', used: 50, by: ['creator unknown'] },
      { title: 'Local atoms', used: 0, by: [] },
    ]);
    const text = await page.$eval('#atoms', (a) => a.textContent);
    assert.ok(text.includes('<img src=x onerror=window.__pwned=1>000002A4.0'), text);
    assert.deepEqual((await injected(page)).markup, []);
  });
});
