// What the tests read from a loaded snapshot page and do on it, through the document and the
// keyboard and mouse as a user would. The tree draws only the rows near its view: `rowHandles`
// gives those, `listedHandles` scrolls through the whole list.
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before } from 'node:test';
import { launch, open } from './browser.mjs';

const pages = process.env.DESKSNAP_PAGES || 'build/page';
export const file = (name) => path.join(pages, name);

// One browser for the tests of a file.
export function browser() {
  const state = {};
  before(async () => { state.chromium = await launch(); });
  after(async () => { await state.chromium?.close(); });
  return state;
}

// Opens a page and waits until all of it is drawn, the map too; when the tests of the page are
// done, checks that it made no request and logged no error.
export function loaded(chromium, name, hash = '') {
  const state = {};
  before(async () => Object.assign(state, await open(chromium.chromium.browser,
    file(name + '.html'), undefined, 'desksnap-page-drawn', hash)));
  after(async () => {
    assert.deepEqual(state.requests, [], 'requests left the page');
    assert.deepEqual(state.errors, [], 'console errors');
    await state.page?.close();
  });
  return state;
}

export const handlesOf = (page, selector) =>
  page.$$eval(selector, (rows) => rows.map((r) => r.dataset.handle));
export const rowHandles = (page) => handlesOf(page, '#tree .row');
export const count = (page, selector) =>
  page.evaluate((s) => document.querySelectorAll(s).length, selector);
export const rowCount = (page) => count(page, '#tree .row');
export const selectedHandle = (page) =>
  page.$eval('#tree .row[aria-selected=true]', (row) => row.dataset.handle);
export const total = (page, name) =>
  page.$eval(`#totals dd[data-total="${name}"]`, (dd) => Number(dd.textContent.replace(/,/g, '')));
export const focused = (page) => page.evaluate(() => document.activeElement.id);

// The number of matches that the search reports, or null when it reports none.
export async function matchCount(page) {
  const text = await page.$eval('#searchinfo', (p) => p.textContent);
  const m = /^([\d,]+) of [\d,]+ windows match$/.exec(text);
  return m ? Number(m[1].replace(/,/g, '')) : null;
}

// The handles of every row of the list in order, scrolled through from the top; the view is
// left at the top.
export function listedHandles(page) {
  return page.evaluate(async () => {
    const tree = document.getElementById('tree');
    const frame = () => new Promise((resolve) => requestAnimationFrame(() => resolve()));
    const seen = new Set();
    for (let top = 0; ; top += Math.max(1, tree.clientHeight - 40)) {
      tree.scrollTop = top;
      await frame();
      await frame();
      for (const row of tree.querySelectorAll('.row')) seen.add(row.dataset.handle);
      if (tree.scrollTop + tree.clientHeight >= tree.scrollHeight - 1) break;
    }
    tree.scrollTop = 0;
    await frame();
    return [...seen];
  });
}

// The row of a handle as drawn: its ARIA state, and whether it lies whole inside the view.
export function rowState(page, handle) {
  return page.evaluate((h) => {
    const row = document.querySelector(`#tree .row[data-handle="${h}"]`);
    if (!row) return null;
    const view = document.getElementById('tree').getBoundingClientRect();
    const box = row.getBoundingClientRect();
    const attr = (name) => row.getAttribute(name);
    return { level: Number(attr('aria-level')), place: Number(attr('aria-posinset')),
      of: Number(attr('aria-setsize')), expanded: attr('aria-expanded'),
      selected: attr('aria-selected') === 'true', invisible: row.classList.contains('invisible'),
      match: row.classList.contains('match'), inView: box.top >= view.top - 0.5 &&
        box.bottom <= view.bottom + 0.5 };
  }, handle);
}

export async function searchFor(page, text) {
  await page.click('#search', { clickCount: 3 });
  await page.keyboard.press('Backspace');
  if (text) await page.type('#search', text);
  await page.keyboard.press('Enter');
}

export async function clickRow(page, handle) {
  await page.click(`#tree .row[data-handle="${handle}"] .title`);
}

export async function press(page, ...keys) {
  for (const key of keys) await page.keyboard.press(key);
}
