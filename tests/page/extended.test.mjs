// The page of an extended report (desksnap.exe --extended) of the desktop of known facts that
// tests/e2e/statedesk.exe builds: the map of the real screen and its monitors, the minimized
// window set apart from it, the top-level windows in Z-order with their titles, the process and
// the owners in the tree and the details, and the searches of process, style and property names.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { describe, it } from 'node:test';
import { browser, clickRow, file, handlesOf, loaded, matchCount, rowHandles, searchFor,
  selectedHandle } from './pageview.mjs';
import { reportFacts } from './reportfacts.mjs';

const chromium = browser();
const WS_DISABLED = 0x08000000;

// What statedesk.exe says it made: "window <role> <handle> <owner>".
function madeStates(name) {
  const made = new Map();
  for (const line of fs.readFileSync(name, 'latin1').split('\n')) {
    const parts = line.trim().split(' ');
    if (parts[0] === 'window') made.set(parts[1], { handle: parts[2], owner: parts[3] });
  }
  return made;
}

// The report's own lines: the pid of each process by its exe name, the windows that have a
// property of each name, and the screen.
function extendedFacts(name) {
  const text = fs.readFileSync(name, 'utf8');
  const exes = new Map();
  for (const m of text.matchAll(/^process ([0-9a-f]{8}) : .* exe="([^"]*)" /gm)) {
    exes.set(m[2].toLowerCase(), parseInt(m[1], 16));
  }
  const properties = new Map();
  const seen = new Set();
  let current = null;
  for (const line of text.split('\n')) {
    const window = /^(?: {3})*win\d{2,}  wnd([0-9a-f]{8}) : tid=/.exec(line);
    if (window) {
      current = seen.has(window[1]) ? null : window[1];
      seen.add(window[1]);
      continue;
    }
    const property = /^(?: {3})*property\d+ '([^']*)'=/.exec(line);
    if (property && current) {
      if (!properties.has(property[1])) properties.set(property[1], new Set());
      properties.get(property[1]).add(current);
    }
  }
  const screen = /^screen (-?\d+),(-?\d+),(-?\d+),(-?\d+)$/m.exec(text).slice(1).map(Number);
  const monitors = [...text.matchAll(/^monitor \d+ (-?\d+),(-?\d+),(-?\d+),(-?\d+) /gm)];
  return { exes, properties, screen, monitors: monitors.length };
}

describe('the page of the extended report of the known states (statedesk)', () => {
  const state = loaded(chromium, 'statedesk');
  const made = madeStates(file('statedesk.made'));
  const facts = reportFacts(file('statedesk.txt'));
  const extended = extendedFacts(file('statedesk.txt'));
  const handle = (role) => made.get(role).handle;
  const parked = (w) => w.rect && w.rect.left === -32000 && w.rect.top === -32000;

  it('draws the real screen and its monitors, not the span of the windows', async () => {
    const { page } = state;
    const [left, top, right, bottom] = extended.screen;
    assert.equal(await page.$eval('#screen svg.base', (s) => s.getAttribute('viewBox')),
      `${left} ${top} ${right - left} ${bottom - top}`);
    const monitors = await page.$$eval('#map rect.monitor', (rects) => rects.map((r) =>
      [r.getAttribute('x'), r.getAttribute('y'), r.getAttribute('width'),
        r.getAttribute('height'), r.classList.contains('primary')].join(' ')));
    assert.equal(monitors.length, extended.monitors);
    assert.equal(monitors[0], `${left} ${top} ${right - left} ${bottom - top} true`);
    assert.match(await page.$eval('#mapinfo', (p) => p.textContent), /the screen, 1 monitor;/);
  });

  it('leaves the minimized window off the map and lists it beside it', async () => {
    const { page } = state;
    const onMap = await handlesOf(page, '#map g.tops rect.top');
    assert.ok(!onMap.includes(handle('minimized')), 'the minimized window is not drawn');
    assert.ok(facts.tops.some((w) => w.handle === handle('minimized') && parked(w)),
      'Wine parks it at -32000,-32000');
    for (const role of ['owner', 'popup', 'maximized', 'disabled', 'unicode']) {
      assert.ok(onMap.includes(handle(role)), `${role} is drawn`);
    }
    const listed = await page.$$eval('#offmap button.link', (links) =>
      links.map((link) => link.textContent));
    assert.deepEqual(listed, [`minimized (DesksnapE2EStates ${handle('minimized')})`]);
    await page.click('#offmap button.link');
    assert.equal(await selectedHandle(page), handle('minimized'));
    const row = await page.$eval(`#tree .row[data-handle="${handle('minimized')}"]`,
      (r) => [...r.querySelectorAll('.state')].map((s) => s.textContent));
    assert.deepEqual(row, ['minimized']);
  });

  it('draws the top-level windows in Z-order, the front one on top, each with its title',
    async () => {
      const { page } = state;
      // The report lists the top-level windows front first; the map draws them back first.
      // Hidden windows are left out.
      const expected = facts.tops.filter((w) => !parked(w) && w.rect &&
        w.rect.right > w.rect.left && w.rect.bottom > w.rect.top && (w.rect.style & 0x10000000))
        .map((w) => w.handle);
      assert.ok(!expected.includes(handle('hidden')));
      const drawn = await handlesOf(page, '#map g.tops rect.top');
      assert.deepEqual(drawn, [...expected].reverse());
      const labels = await page.$$eval('#map g.tops text.label', (texts) =>
        texts.map((t) => [t.dataset.handle, t.textContent]));
      const byHandle = new Map(labels);
      assert.equal(byHandle.get(handle('unicode')), 'snow \u2603 \u0416', 'the Unicode title');
      assert.equal(byHandle.get(handle('maximized')), 'maximized');
      // The maximized window lies in front of the owner and covers it whole, label and all.
      assert.equal(byHandle.has(handle('owner')), false);
      // Each label lies right after its window's rectangle and title-bar strip, so that the
      // windows in front of it cover all three.
      const order = await page.$$eval('#map g.tops > *', (shapes) =>
        shapes.map((s) => s.tagName + ' ' + s.dataset.handle));
      const front = handle('unicode');
      assert.equal(order.indexOf('path ' + front), order.indexOf('rect ' + front) + 1);
      assert.equal(order.indexOf('text ' + front), order.indexOf('rect ' + front) + 2);
      // What lies on top where the maximized window and the one in front of it overlap.
      const topmost = await page.evaluate(([a, b]) => {
        const rect = document.querySelector(`#map rect.top[data-handle="${b}"]`);
        const box = rect.getBoundingClientRect();
        const hit = document.elementsFromPoint(box.left + box.width / 2, box.top + box.height / 2)
          .find((e) => e.matches('rect.top'));
        return [a, hit.dataset.handle];
      }, [handle('maximized'), handle('unicode')]);
      assert.equal(topmost[1], handle('unicode'), 'the front window covers the maximized one');
    });

  it('names the process and marks hidden windows in the tree', async () => {
    const { page } = state;
    await page.click('#expandall');
    const rows = await page.$$eval('#tree .row', (all) => Object.fromEntries(all.map((r) =>
      [r.dataset.handle, { process: r.querySelector('.process')?.textContent ?? null,
        states: [...r.querySelectorAll('.state')].map((s) => s.textContent),
        title: r.querySelector('.title').textContent }])));
    for (const role of made.keys()) {
      assert.equal(rows[handle(role)].process, 'statedesk.exe', role);
    }
    assert.deepEqual(rows[handle('hidden')].states, ['hidden']);
    assert.deepEqual(rows[handle('child')].states, ['hidden'], 'shown, under a hidden window');
    assert.deepEqual(rows[handle('owner')].states, []);
    assert.equal(rows[handle('unicode')].title, 'snow \u2603 \u0416');
  });

  it('links owners both ways in the details', async () => {
    const { page } = state;
    const field = (name) => page.evaluate((n) => {
      const items = [...document.querySelectorAll('#details > dl.fields > *')];
      const at = items.findIndex((e) => e.tagName === 'DT' && e.textContent.startsWith(n));
      return at < 0 ? null : items[at + 1].textContent;
    }, name);
    await clickRow(page, handle('popup'));
    assert.equal(await field('owner'), `DesksnapE2EStates ${handle('owner')}`);
    // Wine numbers its processes in the order they start: the pid is whatever it was, given
    // in decimal and in hex.
    const shown = (await field('process')).match(/^(\d+) \(0x([0-9a-f]{8})\) statedesk\.exe$/);
    assert.ok(shown, 'the process field names statedesk.exe with its pid');
    assert.equal(Number(shown[1]), parseInt(shown[2], 16));
    await page.click('#details button.link[data-index]');
    assert.equal(await selectedHandle(page), handle('owner'));
    assert.equal(await field('owns (1)'), `DesksnapE2EStates ${handle('popup')}`);
    await clickRow(page, handle('disabled'));
    assert.equal(await field('shown as'), 'disabled');
    await clickRow(page, handle('unicode'));
    assert.equal(await field('title'), 'snow \u2603 \u0416');
    assert.equal(await field('ANSI title'), 'snow ? ?');
  });

  it('searches process names, style names and property names', async () => {
    const { page } = state;
    const pidOf = (exe) => extended.exes.get(exe);
    const windowsOf = (pid) => [...facts.windows.values()].filter((w) => w.pid === pid).length;
    const disabled = [...facts.windows.values()].filter((w) => w.rect &&
      (w.rect.style & WS_DISABLED) !== 0).length;
    const property = '__wine_x11_whole_window';
    const cases = [
      ['process:statedesk', windowsOf(pidOf('statedesk.exe'))],
      ['explorer.exe', windowsOf(pidOf('explorer.exe'))],
      ['style:ws_disabled', disabled],
      ['prop:' + property, extended.properties.get(property)?.size],
      ['process:statedesk style:ws_maximize', 1],
    ];
    for (const [query, count] of cases) {
      assert.ok(count > 0, `${query}: the report has such windows`);
      await searchFor(page, query);
      assert.equal(await matchCount(page), count, query);
    }
    await searchFor(page, 'process:statedesk style:ws_maximize');
    assert.deepEqual(await handlesOf(page, '#tree .row.match'), [handle('maximized')]);
    await searchFor(page, '');
    assert.ok((await rowHandles(page)).length >= facts.tops.length);
  });

  it('shows the states desktop for the screenshot', async () => {
    const { page } = state;
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction(() => performance.getEntriesByName('desksnap-tree-drawn').length);
    await page.waitForSelector('#map g.tops rect.top');
    await page.click('#expandall');
    await clickRow(page, handle('popup'));
    await page.screenshot({ path: file('statedesk.png') });
  });
});

describe('the page of built-in classes named by number (builtin-report.txt)', () => {
  const state = loaded(chromium, 'builtin');

  it('shows their common names beside the number, in the tree, the details and the search',
    async () => {
      const { page } = state;
      const rows = await page.$$eval('#tree .row', (all) => all.map((r) =>
        [r.dataset.handle, r.querySelector('.class').textContent,
          r.querySelector('.common')?.textContent ?? null]));
      assert.deepEqual(rows, [['00010100', '#32770', 'dialog'], ['00010102', '#32768', 'menu'],
        ['00010104', '6.0.2600.2982!Edit', null]]);
      await clickRow(page, '00010100');
      const details = await page.$eval('#details', (d) => d.textContent);
      assert.ok(details.includes('#32770 dialog'), details);
      await searchFor(page, 'class:dialog');
      assert.deepEqual(await handlesOf(page, '#tree .row.match'), ['00010100']);
    });
});
