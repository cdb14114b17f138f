// The snapshot page in headless Chromium, on pages that tests/page/makepages.py made from real
// reports of the Wine desktops and from the hand-made report of hostile texts.
//
//   DESKSNAP_PAGES=build/page node --test tests/page/
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { describe, it } from 'node:test';
import { measureLoad } from './browser.mjs';
import { browser, clickRow, file, handlesOf, listedHandles, loaded as load, matchCount,
  press, rowCount, rowHandles, searchFor, selectedHandle, total } from './pageview.mjs';
import { madeWindows, reportFacts } from './reportfacts.mjs';

const chromium = browser();
const loaded = (name) => load(chromium, name);

describe('the page of the known desktop (windowdesk)', () => {
  const state = loaded('windowdesk');
  const facts = reportFacts(file('windowdesk.txt'));
  const made = madeWindows(file('windowdesk.made'));
  const handle = (role) => made.get(role).handle;

  it('shows every distinct window once as a node, and the totals', async () => {
    const { page } = state;
    assert.deepEqual(new Set(await rowHandles(page)), new Set(facts.tops.map((w) => w.handle)),
      'closed at first: the top-level windows only');
    await page.click('#expandall');
    const handles = await rowHandles(page);
    assert.equal(handles.length, facts.windows.size);
    assert.deepEqual(new Set(handles), new Set(facts.windows.keys()));
    assert.equal(await total(page, 'windows'), facts.windows.size);
    assert.equal(await total(page, 'top-level'), facts.tops.length);
    const pids = new Set([...facts.windows.values()].map((w) => w.pid));
    assert.equal(await total(page, 'processes'), pids.size);
    // The true tree: each window of the test program right under the parent it was made with.
    const levels = await page.$$eval('#tree .row', (rows) => Object.fromEntries(
      rows.map((r) => [r.dataset.handle, Number(r.getAttribute('aria-level'))])));
    const parentOf = new Map([...made.values()].map((w) => [w.handle, w.parent]));
    for (const [role, window] of made) {
      let level = 1;
      for (let p = window.parent; p !== '00000000'; p = parentOf.get(p)) ++level;
      assert.equal(levels[window.handle], level, `level of ${role}`);
    }
    await page.click('#collapseall');
    assert.equal(await rowCount(page), facts.tops.length);
  });

  it('filters by title, class, handle and pid, showing matches with their ancestors', async () => {
    const { page } = state;
    const cases = [
      ['grandchild', ['grand', 'grand2', 'great'], ['top', 'child']],
      ['title:great-grand', ['great'], ['top', 'child', 'grand']],
      [handle('hostile'), ['hostile'], ['top']],
      [`handle:${handle('button').replace(/^0+/, '')}`, ['button'], ['top']],
      ['class:button', ['button'], ['top']],
    ];
    for (const [query, matches, ancestors] of cases) {
      await searchFor(page, query);
      const shown = await rowHandles(page);
      assert.deepEqual(new Set(shown), new Set([...matches, ...ancestors].map(handle)), query);
      const marked = await handlesOf(page, '#tree .row.match');
      assert.deepEqual(new Set(marked), new Set(matches.map(handle)), `matches of ${query}`);
    }
    // By pid, in decimal and in hex: every window of the test program's process.
    const pid = [...facts.windows.values()].find((w) => w.handle === handle('top')).pid;
    const ofPid = [...facts.windows.values()].filter((w) => w.pid === pid).map((w) => w.handle);
    for (const query of [`pid:${pid}`, `0x${pid.toString(16)}`]) {
      await searchFor(page, query);
      const marked = await handlesOf(page, '#tree .row.match');
      assert.deepEqual(new Set(marked), new Set(ofPid), query);
    }
    await searchFor(page, 'no window has this title');
    assert.deepEqual(await rowHandles(page), []);
    await page.keyboard.press('Escape');
    assert.equal((await rowHandles(page)).length >= facts.tops.length, true);
  });

  it('shows the details of a clicked window, its styles by name', async () => {
    const { page } = state;
    await searchFor(page, '');
    await page.click('#collapseall');
    await clickRow(page, handle('top'));
    assert.equal(await selectedHandle(page), handle('top'));
    let text = await page.$eval('#details', (d) => d.textContent);
    assert.match(text, /desksnap e2e top/);
    let chips = await page.$$eval('#details .chips li', (li) => li.map((l) => l.textContent));
    assert.ok(chips.includes('WS_OVERLAPPEDWINDOW'), `styles of the top window: ${chips}`);
    assert.ok(!chips.includes('WS_VISIBLE'));
    const properties = await page.$$eval('#details table.properties tbody tr',
      (rows) => rows.map((r) => [...r.cells].map((c) => c.textContent)));
    assert.ok(properties.some(([name, value]) => name === 'desksnap.number' &&
      value === '0000002a'),
      JSON.stringify(properties));
    assert.match(text, /GetClassInfoEx/, 'the error report of the class query');

    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowDown');
    assert.equal(await selectedHandle(page), handle('child'));
    await searchFor(page, 'press me');
    await clickRow(page, handle('button'));
    text = await page.$eval('#details', (d) => d.textContent);
    assert.match(text, /Button/);
    chips = await page.$$eval('#details .chips li', (li) => li.map((l) => l.textContent));
    assert.ok(chips.includes('WS_CHILD') && chips.includes('WS_VISIBLE'), `${chips}`);
    await searchFor(page, '');
  });

  it('draws each top-level window with a non-empty rectangle to scale on the map', async () => {
    const { page } = state;
    // The test program's windows are hidden: drawn only when asked for, as outlines.
    await page.click('#showhidden');
    const all = '#screen .tops rect, #screen .outlines rect';
    const shapes = await page.$$eval(all, (rects) => Object.fromEntries(rects.map(
      (r) => [r.dataset.handle, { x: +r.getAttribute('x'), y: +r.getAttribute('y'),
        width: +r.getAttribute('width'), height: +r.getAttribute('height'),
        dim: r.classList.contains('invisible') }])));
    const drawn = facts.tops.filter(({ rect }) => rect.right > rect.left && rect.bottom > rect.top);
    assert.ok(drawn.some((w) => w.handle === handle('top')));
    assert.equal(Object.keys(shapes).length, drawn.length);
    for (const { handle: h, rect } of drawn) {
      assert.deepEqual(shapes[h], { x: rect.left, y: rect.top, width: rect.right - rect.left,
        height: rect.bottom - rect.top, dim: (rect.style & 0x10000000) === 0 }, `window ${h}`);
    }
  });

  it('selects the node of a window clicked on the map, and draws the children inside', async () => {
    const { page } = state;
    // A point of the top window's outline (it is hidden, and the outlines are shown) that no
    // window drawn above it covers.
    const top = `#screen rect.top[data-handle="${handle('top')}"]`;
    const corner = await page.$eval(top, (rect) => {
      const box = rect.getBoundingClientRect();
      const x = box.left + 0.5, y = box.top + box.height / 2;
      return { x, y, hit: document.elementFromPoint(x, y) === rect };
    });
    assert.ok(corner.hit);
    await page.mouse.click(corner.x, corner.y);
    assert.equal(await selectedHandle(page), handle('top'));
    const inside = await handlesOf(page, '#screen .inside rect.child');
    const children = [...made.values()].filter((w) => w.parent === handle('top'))
      .map((w) => w.handle);
    assert.deepEqual(new Set(inside), new Set(children));
    // The click lands on whichever child is drawn on top there; that one gets selected.
    const hit = await page.$eval('#screen .inside rect.child', (first) => {
      const box = first.getBoundingClientRect();
      const x = box.left + box.width / 2, y = box.top + box.height / 2;
      return { x, y, handle: document.elementFromPoint(x, y).dataset.handle };
    });
    await page.mouse.click(hit.x, hit.y);
    assert.equal(await selectedHandle(page), hit.handle);
    assert.ok(children.includes(hit.handle));
  });

  it('shows the global table\'s use of its string atoms and every atom in a group', async () => {
    const { page } = state;
    const report = fs.readFileSync(file('windowdesk.txt'), 'latin1');
    const global = [...report.matchAll(/^globalatom ([0-9a-f]{4}) : /gm)]
      .map((m) => parseInt(m[1], 16));
    await page.click('#atoms .atomtable button.link');
    const table = await page.$eval('#atoms .atomtable', (box) => ({
      used: Number(box.querySelector('.bar').getAttribute('aria-valuenow')),
      text: box.textContent,
    }));
    assert.equal(table.used, global.filter((index) => index >= 0xc000).length);
    const counts = await page.$$eval('#atoms .atomtable:first-child .groups tr',
      (rows) => rows.map((r) => Number(r.cells[0].textContent)));
    assert.equal(counts.reduce((a, b) => a + b, 0), global.length);
    assert.ok(table.text.includes('desksnap-#-windows-alpha'), table.text);
  });

  it('moves with the arrow keys, and "/" goes to the search', async () => {
    const { page } = state;
    await page.click('#collapseall');
    await page.focus('#tree');
    await page.keyboard.press('Home');
    const first = (await rowHandles(page))[0];
    assert.equal(await selectedHandle(page), first);
    await page.keyboard.press('ArrowDown');
    assert.equal(await selectedHandle(page), (await rowHandles(page))[1]);
    await page.keyboard.press('ArrowUp');
    assert.equal(await selectedHandle(page), first);
    await clickRow(page, handle('top'));
    await page.keyboard.press('ArrowRight');
    assert.ok((await rowHandles(page)).includes(handle('child')), 'opened');
    await page.keyboard.press('ArrowRight');
    assert.equal(await selectedHandle(page), handle('child'));
    await page.keyboard.press('ArrowLeft');
    assert.equal(await selectedHandle(page), handle('top'));
    await page.keyboard.press('ArrowLeft');
    assert.ok(!(await rowHandles(page)).includes(handle('child')), 'closed');
    await page.keyboard.press('/');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'search');
    assert.equal(await page.$eval('#search', (s) => s.value), '');
  });

  it('moves Right from an open window to the first child that a search shows', async () => {
    const { page } = state;
    await searchFor(page, '');
    await page.click('#expandall');
    const rows = await page.$$eval('#tree .row', (all) => all.map(
      (r) => ({ handle: r.dataset.handle, level: Number(r.getAttribute('aria-level')) })));
    const childrenOf = (h) => {
      const at = rows.findIndex((r) => r.handle === h);
      const kids = [];
      for (let i = at + 1; i < rows.length && rows[i].level > rows[at].level; ++i) {
        if (rows[i].level === rows[at].level + 1) kids.push(rows[i].handle);
      }
      return kids;
    };
    // A search for a later child of each window: its first child is hidden, and the window
    // stands open down to the match.
    for (const parent of [handle('top'), handle('child')]) {
      const kids = childrenOf(parent);
      assert.ok(kids.length > 1, `children of ${parent}: ${kids}`);
      const later = kids[kids.length - 1];
      await searchFor(page, `handle:${later}`);
      assert.ok(!(await rowHandles(page)).includes(kids[0]), 'the first child is hidden');
      await clickRow(page, parent);
      await press(page, 'ArrowRight');
      assert.equal(await selectedHandle(page), later, `Right from ${parent}`);
    }
    await searchFor(page, '');
  });

  it('shows the known desktop for the screenshot', async () => {
    const { page } = state;
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction(() => performance.getEntriesByName('desksnap-tree-drawn').length);
    await page.click('#expandall');
    await clickRow(page, handle('top'));
    await page.screenshot({ path: file('windowdesk.png') });
  });
});

describe('the page of a report of hostile texts', () => {
  const state = loaded('hostile');
  const report = fs.readFileSync(file('hostile.txt'), 'latin1');
  const titles = [...report.matchAll(/^(?:   )*win\d+  wnd[0-9a-f]{8} : tid=\S+ pid=\S+ '(.*)'$/gm)]
    .map((m) => m[1]);

  it('shows titles, classes, modules, properties and atoms as text, never as markup', async () => {
    const { page } = state;
    assert.equal(titles.length, 3);
    await page.click('#expandall');
    const shown = await page.$$eval('#tree .row .title', (spans) =>
      spans.map((s) => s.textContent));
    assert.deepEqual(shown, titles);
    for (const row of await page.$$('#tree .row')) {
      await row.click();
      const text = await page.$eval('#details', (d) => d.textContent);
      const title = await row.$eval('.title', (s) => s.textContent);
      assert.ok(text.includes(title));
    }
    await page.click('#tree .row');
    const details = await page.$eval('#details', (d) => d.textContent);
    assert.ok(details.includes('<iframe src=x onload=window.__pwned=3>'), details);
    assert.ok(details.includes('</textarea><style>*{display:none}</style>'));
    assert.ok(details.includes('C:\\evil\\</script><!--.exe'));
    const atoms = await page.$eval('#atoms', (a) => a.textContent);
    assert.ok(atoms.includes('<script>window.__pwned=#</script>') ||
      atoms.includes('<script>window.__pwned=7</script>'), atoms);
    assert.ok(atoms.includes('</script><!--'));
    // The line that is no line of a report, as the reader quotes it.
    const problems = await page.$eval('#problems', (p) => p.textContent);
    assert.match(problems, /^line 21: .*<img src=x onerror=window\.__pwned=9>/);
    assert.equal(await total(page, 'problems'), 1);
    const injected = await page.evaluate(() => ({
      pwned: typeof window.__pwned,
      markup: [...document.querySelectorAll('img, iframe, b, textarea, svg svg, main style')]
        .map((e) => e.outerHTML),
      scripts: document.scripts.length,
      styles: document.querySelectorAll('style').length,
    }));
    assert.deepEqual(injected, { pwned: 'undefined', markup: [], scripts: 2, styles: 1 });
  });
});

describe('the page of 5,000 windows (hostiledesk many)', () => {
  const state = loaded('many');
  const facts = reportFacts(file('many.txt'));

  it('holds every window and finds one top-level window with its children', async () => {
    const { page } = state;
    assert.equal(await total(page, 'windows'), facts.windows.size);
    assert.equal(await total(page, 'top-level'), facts.tops.length);
    assert.deepEqual(await listedHandles(page), facts.tops.map((w) => w.handle),
      'closed at first: the top-level windows in the order of the report');
    await page.click('#expandall');
    assert.deepEqual(await listedHandles(page), [...facts.windows.keys()],
      'every window in the order of the report');
    assert.ok(await rowCount(page) < 100, 'only the rows near the view are drawn');
    await searchFor(page, 'title:many');
    assert.equal(await matchCount(page), 5000);
    await searchFor(page, 'title:042');
    assert.equal(await matchCount(page), 50);
    assert.equal((await listedHandles(page)).length, 50);
  });

  it('measures the time from load to the tree drawn', async () => {
    const { median, runs } = await measureLoad(chromium.chromium.browser, file('many.html'), 5);
    const size = fs.statSync(file('many.html')).size;
    console.log(`page of 5,000 windows: load to tree drawn ${median.toFixed(0)} ms ` +
      `(median of ${runs.length}: ${runs.map((t) => t.toFixed(0)).join(' ')}), ` +
      `file ${(size / 1e6).toFixed(2)} MB`);
  });
});
