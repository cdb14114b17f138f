// The page of a hand-made report in which every field of a window has a value of its own
// (tests/fixtures/fields.report): each field of the details, each total, the states a window
// takes from its ancestors, and every keyboard command of the tree and the search.
//
// The report's tree, in order: A 00010100 (hidden) > B 00010102 > C 00010104 (listed twice);
// D 00010106 (no window record); F 00010108 > G 0001010a.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { browser, clickRow, focused, handlesOf, loaded, press, rowHandles, rowState, searchFor,
  selectedHandle, total } from './pageview.mjs';

const chromium = browser();
const [A, B, C, D, F, G] = ['00010100', '00010102', '00010104', '00010106', '00010108',
  '0001010a'];

// The details as [field, text] pairs in the order shown: a nested record's fields as
// "record.field", a style as its value and its names, a list of windows as their links; a
// field that describes desksnap's own process ends in " †".
function details(page) {
  return page.evaluate(() => {
    const fields = (dl, prefix) => {
      const out = [];
      const items = [...dl.children];
      for (let i = 0; i < items.length; i += 2) {
        const dt = items[i], dd = items[i + 1];
        const name = prefix + dt.firstChild.textContent +
          (dt.classList.contains('tool') ? ' \u2020' : '');
        const nested = dd.querySelector(':scope > dl.fields');
        const chips = dd.querySelector('.chips');
        const links = dd.querySelectorAll('button.link');
        if (nested) out.push(...fields(nested, name + '.'));
        else if (chips) {
          out.push([name, dd.querySelector('code').textContent + ' ' +
            [...chips.children].map((li) => li.textContent).join('|')]);
        } else if (links.length) {
          out.push([name, [...links].map((link) => link.textContent).join(', ')]);
        } else out.push([name, dd.textContent]);
      }
      return out;
    };
    const sections = [...document.querySelectorAll('#details > h3')].map((h) => h.textContent);
    const errors = [...document.querySelectorAll('#details ul.errors li')]
      .map((li) => li.textContent);
    return { heading: document.querySelector('#details h2').textContent,
      fields: fields(document.querySelector('#details > dl.fields'), ''), sections, errors,
      note: !!document.querySelector('#details p.note') };
  });
}

const properties = (page) => page.$$eval('#details table.properties tbody tr',
  (rows) => rows.map((r) => [...r.cells].map((c) => c.textContent)));

// Every field, as the report gives it (the units of its "wi:" and "wc:" lines decoded by hand).
const EXPECTED = {
  [A]: {
    heading: 'FieldsClass fields top',
    fields: [
      ['handle', A], ['title', 'fields top'], ['process', '420 (0x000001a4)'],
      ['thread', '424 (0x000001a8)'], ['class.atom', 'c0a1'], ['class.name', 'FieldsClass'],
      ['class.named from', 'class_info'], ['class.name atom', 'c0a1'],
      ['module', 'C:\\fields\\app.exe'],
      ['window rect', '101,102 \u2013 503,404  (402\u00d7302)'],
      ['client rect', '105,122 \u2013 499,400  (394\u00d7278)'],
      ['visible', 'no (no WS_VISIBLE)'],
      ['style', '0x04cf0000 WS_OVERLAPPEDWINDOW|WS_CLIPSIBLINGS'],
      ['extended style', '0x00000300 WS_EX_OVERLAPPEDWINDOW'],
      ['parent', 'none (top level)'], ['children (1)', `FieldsChild ${B}`],
      ['window info.size', '60'], ['window info.status', '0x00000001'],
      ['window info.border x', '7'], ['window info.border y', '9'],
      ['window info.atom', 'c0a1'], ['window info.creator version', '0500'],
      ['class info \u2020.size', '80'], ['class info \u2020.style', '0x0000000b'],
      // Above 2^53: exact only as text.
      ['class info \u2020.wndproc \u2020', '0xfedcba9876543210'],
      ['class info \u2020.cls extra', '2'], ['class info \u2020.wnd extra', '4'],
      ['class info \u2020.instance \u2020', '0x0000555512345678'],
      ['class info \u2020.icon', '0x00010003'], ['class info \u2020.cursor', '0x00010011'],
      ['class info \u2020.brush', '0x00000006'], ['class info \u2020.menu name', '0x00000000'],
      ['class info \u2020.class name', '0x0000c0a1'],
      ['class info \u2020.small icon', '0x0000000100020005'],
      ['wnd extra.size', '4'], ['wnd extra.bytes', '01 02 03 04'],
      ['cls extra \u2020.size', '2'], ['cls extra \u2020.bytes', '00 00'],
      ['listings', '1'], ['line', '1'],
    ],
    sections: ['Properties (6)'],
    errors: [],
    note: true,
  },
  [B]: {
    heading: 'FieldsChild fields child',
    fields: [
      ['handle', B], ['title', 'fields child'], ['process', '420 (0x000001a4)'],
      ['thread', '424 (0x000001a8)'], ['class.atom', 'c0a2'], ['class.name', 'FieldsChild'],
      ['class.named from', 'global_atoms'], ['class.placeholder', '-noclassinfo-'],
      ['module', '-'],
      ['window rect', '110,120 \u2013 200,220  (90\u00d7100)'],
      ['client rect', '110,120 \u2013 200,220  (90\u00d7100)'],
      ['visible', 'no (an ancestor is hidden)'],
      ['style', '0x50000000 WS_CHILD|WS_VISIBLE'],
      ['extended style', '0x00000004 WS_EX_NOPARENTNOTIFY'],
      ['parent', `FieldsClass ${A}`], ['children (1)', `FieldsChild ${C}`],
      ['window info.size', '60'], ['window info.status', '0x00000000'],
      ['window info.border x', '0'], ['window info.border y', '0'],
      ['window info.atom', 'c0a2'], ['window info.creator version', '0400'],
      ['class info', '-'], ['wnd extra', '-'], ['cls extra', '-'],
      ['listings', '1'], ['line', '18'],
    ],
    sections: ['Properties (0)', 'Error reports (1)'],
    errors: ['ERROR: GetClassInfoEx(c0a2) - Class does not exist.'],
    note: false,
  },
  [C]: {
    heading: 'FieldsChild -',
    fields: [
      ['handle', C], ['title', '- (none)'], ['process', '420 (0x000001a4)'],
      ['thread', '424 (0x000001a8)'], ['class.atom', 'c0a2'], ['class.name', 'FieldsChild'],
      ['class.named from', 'global_atoms'], ['class.placeholder', '-noclassinfo-'],
      ['module', '-'],
      ['window rect', '112,122 \u2013 128,138  (16\u00d716)'],
      ['client rect', '112,122 \u2013 128,138  (16\u00d716)'],
      // Two levels below the hidden window.
      ['visible', 'no (an ancestor is hidden)'],
      ['style', '0x50000000 WS_CHILD|WS_VISIBLE'], ['extended style', '0x00000000 '],
      ['parent', `FieldsChild ${B}`],
      ['window info.size', '60'], ['window info.status', '0x00000000'],
      ['window info.border x', '0'], ['window info.border y', '0'],
      ['window info.atom', 'c0a2'], ['window info.creator version', '0400'],
      ['class info', '-'], ['wnd extra', '-'], ['cls extra', '-'],
      ['listings', '2'], ['line', '27'],
    ],
    sections: ['Properties (0)', 'Error reports (1)'],
    errors: ['ERROR: GetClassInfoEx(c0a2) - Class does not exist.'],
    note: false,
  },
  [D]: {
    heading: '? fields without a record',
    fields: [
      ['handle', D], ['title', 'fields without a record'], ['process', '500 (0x000001f4)'],
      ['thread', '504 (0x000001f8)'], ['class.atom', '-'], ['class.name', '-'],
      ['class.named from', '-'], ['class.placeholder', '-nowindowinfo-'], ['module', '-'],
      ['window rect', '-'], ['client rect', '-'], ['visible', 'no (no WS_VISIBLE)'],
      ['style', '- '], ['extended style', '- '], ['parent', 'none (top level)'],
      ['window info', '-'], ['class info', '-'], ['wnd extra', '-'], ['cls extra', '-'],
      ['listings', '1'], ['line', '45'],
    ],
    sections: ['Properties (0)', 'Error reports (1)'],
    errors: ['ERROR: GetWindowInfo(wnd00010106) - Invalid window handle.'],
    note: false,
  },
  [G]: {
    heading: 'FieldsShown fields shown child',
    fields: [
      ['handle', G], ['title', 'fields shown child'], ['process', '601 (0x00000259)'],
      ['thread', '604 (0x0000025c)'], ['class.atom', 'c0a3'], ['class.name', 'FieldsShown'],
      ['class.named from', 'class_info'], ['class.name atom', 'c0a3'], ['module', '-'],
      ['window rect', '810,610 \u2013 840,640  (30\u00d730)'],
      ['client rect', '810,610 \u2013 840,640  (30\u00d730)'],
      ['visible', 'yes'], ['style', '0x50000000 WS_CHILD|WS_VISIBLE'],
      ['extended style', '0x00000000 '], ['parent', `FieldsShown ${F}`],
      ['window info.size', '60'], ['window info.status', '0x00000000'],
      ['window info.border x', '0'], ['window info.border y', '0'],
      ['window info.atom', 'c0a3'], ['window info.creator version', '0400'],
      ['class info \u2020.size', '48'], ['class info \u2020.style', '0x00000003'],
      ['class info \u2020.wndproc \u2020', '0x00401000'], ['class info \u2020.cls extra', '0'],
      ['class info \u2020.wnd extra', '0'], ['class info \u2020.instance \u2020', '0x00400000'],
      ['class info \u2020.icon', '0x00000000'], ['class info \u2020.cursor', '0x00010011'],
      ['class info \u2020.brush', '0x00000006'], ['class info \u2020.menu name', '0x00000000'],
      ['class info \u2020.class name', '0x0000c0a3'],
      ['class info \u2020.small icon', '0x00000000'],
      ['wnd extra', '-'], ['cls extra', '-'], ['listings', '1'], ['line', '61'],
    ],
    sections: ['Properties (0)'],
    errors: [],
    note: true,
  },
};

describe('the page of a report with every field (fields)', () => {
  const state = loaded(chromium, 'fields');

  it('shows every field of the details as the report gives it', async () => {
    const { page } = state;
    await page.click('#expandall');
    for (const [handle, expected] of Object.entries(EXPECTED)) {
      await clickRow(page, handle);
      assert.equal(await selectedHandle(page), handle);
      assert.deepEqual(await details(page), expected, `details of ${handle}`);
    }
    await clickRow(page, A);
    const rows = await properties(page);
    assert.deepEqual(rows.slice(0, 5), [
      ['fields.number', '0000abcd', 'number'],
      ['fields.narrow', "'narrow text'", 'narrow'],
      ['fields.wide', "L'wide text'", 'wide'],
      ['0000c0b2 (atom)', '00001234', 'number'],
      ['fields.bytes', '0badf00d: 41,42,"xyz"', 'bytes'],
    ]);
    assert.equal(rows.length, 6);
    // The line of the last one is longer than a report's line: its value is what fits.
    const [name, value, kind] = rows[5];
    assert.equal(name, 'fields.long');
    assert.equal(value, "'" + 'x'.repeat(16384 - "   property05 'fields.long'='".length));
    assert.equal(kind, 'narrow, cut at the line limit');
  });

  it('follows the parent and child links of the details', async () => {
    const { page } = state;
    await page.click('#collapseall');
    await clickRow(page, A);
    await page.click(`#details button.link[data-index]`);
    assert.equal(await selectedHandle(page), B, 'the child link opens the window and selects it');
    const parentLink = await page.$$('#details dd button.link');
    await parentLink[0].click();
    assert.equal(await selectedHandle(page), A, 'the parent link');
    // A is open now and B closed: B's child link opens B.
    await clickRow(page, B);
    const links = await page.$$('#details dd button.link');
    assert.equal(links.length, 2, 'the parent and the child');
    await links[1].click();
    assert.equal(await selectedHandle(page), C);
    assert.deepEqual(await rowHandles(page), [A, B, C, D, F]);
  });

  it('counts every total', async () => {
    const { page } = state;
    const totals = {};
    for (const name of ['windows', 'top-level', 'processes', 'global atoms', 'local atoms',
      'problems']) totals[name] = await total(page, name);
    // Six windows, three at the top; pids 1a4, 1f4, 258 and 259 (two windows share a thread of
    // 25c across pids); string atoms only (the local table also names an integer atom); the
    // cut line's rest and the stray line.
    assert.deepEqual(totals, { windows: 6, 'top-level': 3, processes: 4, 'global atoms': 7,
      'local atoms': 5, problems: 2 });
    const atoms = await page.$$eval('#atoms .atomtable', (boxes) => boxes.map((box) => ({
      title: box.querySelector('h3').textContent, text: box.querySelector('p').textContent,
      used: box.querySelector('.bar').getAttribute('aria-valuenow'),
      groups: [...box.querySelectorAll('.groups tr')].map((r) => r.textContent) })));
    assert.deepEqual(atoms, [
      { title: 'Global atoms', text: '7 of 16,384 string atoms used (0.0%)', used: '7',
        // Each group with the processes that use its atoms: the classes of the windows, the
        // property named fields.number.
        // A group that nothing shows in use says so.
        groups: ['3fields-item-# e.g. fields-item-1creator unknown',
          '1FieldsChildused by pid 420: class', '1FieldsClassused by pid 420: class',
          '1FieldsShownused by pid 600: class; pid 601: class',
          '1fields.numberused by pid 420: property'] },
      { title: 'Local atoms', text: '5 of 16,384 string atoms used (0.0%), 1 integer atoms named',
        used: '5', groups: ['5fields-local-# e.g. fields-local-1creator unknown',
          '1fields-integercreator unknown'] },
    ]);
    const problems = await page.$$eval('#problems [role=listitem]',
      (items) => items.map((li) => li.textContent));
    assert.equal(problems.length, 3);
    assert.match(problems[0], /^line 15: not a line of a report: "x+\\x27"$/);
    assert.equal(problems[1],
      'line 52: not a line of a report: "this line is no line of a report"');
    assert.equal(problems[2], 'ERROR: EnumWindows - Access is denied.');
  });

  it('marks the windows under a hidden window as not visible, in the tree and on the map',
    async () => {
    const { page } = state;
    await page.click('#expandall');
    const invisible = {};
    for (const handle of [A, B, C, D, F, G]) {
      invisible[handle] = (await rowState(page, handle)).invisible;
    }
    assert.deepEqual(invisible, { [A]: true, [B]: true, [C]: true, [D]: true, [F]: false,
      [G]: false });
    const shapes = (selector) => page.$$eval(selector, (rects) => rects.map((r) =>
      [r.dataset.handle, r.getAttribute('class')]));
    // D has no window record, so no rectangle; a hidden window is drawn only when asked for,
    // as an outline.
    await clickRow(page, D);
    assert.deepEqual(await shapes('#screen .tops rect'), [[F, 'top']]);
    assert.deepEqual(await shapes('#screen .outlines rect'), []);
    await page.click('#showhidden');
    assert.deepEqual(await shapes('#screen .outlines rect'), [[A, 'top invisible']]);
    await page.click('#showhidden');
    assert.deepEqual(await shapes('#screen .outlines rect'), []);
    assert.deepEqual(await shapes('#screen .inside rect'), []);
    await clickRow(page, A);
    assert.deepEqual(await shapes('#screen .inside rect'),
      [[A, 'selected invisible'], [B, 'child invisible']]);
    await clickRow(page, B);
    assert.deepEqual(await shapes('#screen .inside rect'),
      [[B, 'selected invisible'], [C, 'child invisible']]);
    await clickRow(page, F);
    assert.deepEqual(await shapes('#screen .inside rect'), [[F, 'selected'], [G, 'child']]);
    const views = await page.$$eval('#screen svg', (layers) =>
      layers.map((svg) => svg.getAttribute('viewBox')));
    assert.deepEqual(views, ['0 0 900 700', '0 0 900 700'],
      'from the origin to the farthest top-level corner, in both layers');
  });

  it('moves, opens and closes with every key of the tree', async () => {
    const { page } = state;
    await page.click('#collapseall');
    await page.focus('#tree');
    const at = async (handle, rows, what) => {
      assert.equal(await selectedHandle(page), handle, what);
      assert.deepEqual(await rowHandles(page), rows, `rows after ${what}`);
      assert.equal(await focused(page), 'tree');
    };
    const tops = [A, D, F];
    await press(page, 'Home');
    await at(A, tops, 'Home');
    await press(page, 'ArrowDown');
    await at(D, tops, 'ArrowDown');
    await press(page, 'ArrowDown', 'ArrowDown');
    await at(F, tops, 'ArrowDown at the last row');
    await press(page, 'ArrowUp');
    await at(D, tops, 'ArrowUp');
    await press(page, 'End');
    await at(F, tops, 'End');
    await press(page, 'Home', 'ArrowUp');
    await at(A, tops, 'ArrowUp at the first row');
    await press(page, 'ArrowRight');
    await at(A, [A, B, D, F], 'ArrowRight on a closed window opens it');
    assert.equal((await rowState(page, A)).expanded, 'true');
    await press(page, 'ArrowRight');
    await at(B, [A, B, D, F], 'ArrowRight on an open window goes to its first child');
    await press(page, 'ArrowRight', 'ArrowRight');
    await at(C, [A, B, C, D, F], 'ArrowRight twice more');
    await press(page, 'ArrowRight');
    await at(C, [A, B, C, D, F], 'ArrowRight on a window without children');
    await press(page, 'ArrowLeft');
    await at(B, [A, B, C, D, F], 'ArrowLeft on a closed window goes to its parent');
    await press(page, 'ArrowLeft');
    await at(B, [A, B, D, F], 'ArrowLeft on an open window closes it');
    assert.equal((await rowState(page, B)).expanded, 'false');
    await press(page, 'ArrowLeft', 'ArrowLeft');
    await at(A, tops, 'ArrowLeft up to the top and closed');
    await press(page, 'ArrowLeft');
    await at(A, tops, 'ArrowLeft on a closed top-level window');
    await press(page, 'Enter');
    await at(A, [A, B, D, F], 'Enter opens');
    await press(page, 'Enter');
    await at(A, tops, 'Enter closes');
    await press(page, ' ');
    await at(A, [A, B, D, F], 'Space opens');
    await press(page, ' ');
    await at(A, tops, 'Space closes');
    await press(page, 'ArrowDown', 'Enter');
    await at(D, tops, 'Enter on a window without children');
    await press(page, 'PageDown');
    await at(F, tops, 'PageDown stops at the last row');
    await press(page, 'PageUp');
    await at(A, tops, 'PageUp stops at the first row');
    // A click on a row's arrow opens it and selects it.
    await page.click(`#tree .row[data-handle="${F}"] .toggle`);
    await at(F, [A, D, F, G], 'a click on the arrow');
    await page.click(`#tree .row[data-handle="${F}"] .toggle`);
    await at(F, tops, 'a second click on the arrow');
  });

  it('searches with "/", Enter, Escape and ArrowDown', async () => {
    const { page } = state;
    await page.click('#collapseall');
    await clickRow(page, D);
    await press(page, '/');
    assert.equal(await focused(page), 'search');
    await page.keyboard.type('fields shown');
    await press(page, 'Enter');
    // The first match in the tree's order, with the rest of the matches and their ancestors.
    assert.equal(await selectedHandle(page), F);
    assert.deepEqual(await rowHandles(page), [F, G]);
    assert.deepEqual(await handlesOf(page, '#tree .row.match'), [F, G]);
    assert.equal(await page.$eval('#searchinfo', (p) => p.textContent), '2 of 6 windows match');
    await press(page, 'ArrowDown');
    assert.equal(await focused(page), 'tree');
    await press(page, 'ArrowDown');
    assert.equal(await selectedHandle(page), G);
    // "/" again selects the text, so that typing replaces it.
    await press(page, '/');
    assert.equal(await focused(page), 'search');
    await page.keyboard.type('class:fieldschild');
    await press(page, 'Enter');
    assert.equal(await page.$eval('#search', (s) => s.value), 'class:fieldschild');
    assert.deepEqual(await rowHandles(page), [A, B, C]);
    assert.deepEqual(await handlesOf(page, '#tree .row.match'), [B, C]);
    assert.equal(await selectedHandle(page), B);
    assert.equal(await focused(page), 'tree', 'Enter goes to the first match in the tree');
    // In the search field, "/" is a character like any other.
    await page.focus('#search');
    await press(page, 'End');
    await page.keyboard.type(' /');
    assert.equal(await page.$eval('#search', (s) => s.value), 'class:fieldschild /');
    await press(page, 'Escape');
    assert.equal(await page.$eval('#search', (s) => s.value), '');
    assert.equal(await focused(page), 'tree');
    assert.equal(await page.$eval('#searchinfo', (p) => p.textContent), '');
    assert.deepEqual(await rowHandles(page), [A, B, C, D, F, G],
      'every window again, as far as the searches opened them');
    // A search by pid, in decimal and in hex, and by handle.
    for (const [query, matches] of [['pid:420', [A, B, C]], ['pid:0x259', [G]], ['0x1f4', [D]],
      [`handle:${F.slice(4)}`, [F]], ['0x10108', [F]]]) {
      await searchFor(page, query);
      assert.deepEqual(await handlesOf(page, '#tree .row.match'), matches, query);
    }
    await searchFor(page, '');
  });
});
