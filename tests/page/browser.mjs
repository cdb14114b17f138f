// Debian's headless Chromium through puppeteer-core, with the network out of reach, and a page
// loader that records every console message, script error and request the page makes.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';

function chromiumPath() {
  const candidates = [process.env.CHROMIUM, process.env.PUPPETEER_EXECUTABLE_PATH];
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    candidates.push(path.join(dir, 'chromium'), path.join(dir, 'chromium-browser'));
  }
  candidates.push('/usr/bin/chromium');
  const found = candidates.find((file) => file && fs.existsSync(file));
  if (!found) throw new Error('no chromium: install it (scripts/install-deps.sh page)');
  return found;
}

export async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'desksnap-page-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${profile}`];
  // Chromium's sandbox refuses to run as root.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: chromiumPath(), headless: true,
    args, userDataDir: profile });
  return {
    browser,
    async close() {
      await browser.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Opens a page file and records what it does: `requests` holds every request but the page
// itself (each is refused), `errors` every console error and uncaught exception.
// The page is open once it has made the performance mark `drawn`. `hash` goes at the end of
// the page's address ("#wnd0001004a").
export async function open(browser, file, viewport = { width: 1400, height: 900 },
  drawn = 'desksnap-tree-drawn', hash = '') {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  const url = pathToFileURL(path.resolve(file)).href;
  const record = { page, requests: [], errors: [] };
  await page.setRequestInterception(true);
  page.on('request', (request) => {
    if (request.url().split('#')[0] === url && request.isNavigationRequest()) {
      request.continue();
    } else {
      record.requests.push(request.url());
      request.abort();
    }
  });
  page.on('console', (message) => {
    if (message.type() === 'error' || message.type() === 'warn') {
      record.errors.push(`console ${message.type()}: ${message.text()}`);
    }
  });
  page.on('pageerror', (error) => record.errors.push(`page error: ${error.message}`));
  await page.goto(url + hash, { waitUntil: 'load' });
  // A page of a hundred thousand windows draws its map for seconds on a busy machine.
  await page.waitForFunction(
    (mark) => performance.getEntriesByName(mark).length > 0, { timeout: 180000 }, drawn);
  return record;
}

// Milliseconds from the start of navigation to the tree drawn, as the page marks it.
export async function loadToTree(page) {
  return page.evaluate(() => performance.getEntriesByName('desksnap-tree-drawn')[0].startTime);
}

// Loads a page `runs` times, each in a new tab; gives the times from load to tree drawn and
// their median.
export async function measureLoad(browser, file, runs) {
  const times = [];
  for (let i = 0; i < runs; ++i) {
    const { page } = await open(browser, file);
    times.push(await loadToTree(page));
    await page.close();
  }
  const sorted = [...times].sort((a, b) => a - b);
  return { runs: times, median: sorted[Math.floor(sorted.length / 2)] };
}
