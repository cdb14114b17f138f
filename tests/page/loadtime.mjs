// Prints how long pages take in headless Chromium from the start of loading to their first
// rows shown, each loaded RUNS times in turn in one browser, as one JSON line per page, with
// what the page shows: the handles of its first top-level rows and the windows it counts. A
// page is a snapshot page, or a plain page of `desksnap-view tree` lines in a <pre id="tree">
// that marks "desksnap-tree-drawn" as the snapshot page does.
//   node tests/page/loadtime.mjs RUNS PAGE.html...
import fs from 'node:fs';
import { launch, measureLoad, open } from './browser.mjs';

const [runs, ...files] = process.argv.slice(2);
const chromium = await launch();
try {
  const results = new Map(files.map((file) => [file, []]));
  // In turn, so that a busy moment of the machine falls on every page alike.
  for (let run = 0; run < Number(runs); ++run) {
    for (const file of files) {
      results.get(file).push(...(await measureLoad(chromium.browser, file, 1)).runs);
    }
  }
  for (const [file, times] of results) {
    const { page } = await open(chromium.browser, file);
    const shown = await page.evaluate(() => {
      const tree = document.getElementById('tree');
      const total = document.querySelector('#totals dd[data-total="windows"]');
      if (total) {
        const rows = [...tree.querySelectorAll('.row')].slice(0, 20);
        return { first: rows.map((r) => r.dataset.handle),
          windows: Number(total.textContent.replace(/,/g, '')) };
      }
      const lines = tree.textContent.split('\n').filter(Boolean);
      return { first: lines.filter((line) => line[0] !== ' ').slice(0, 20)
        .map((line) => line.split(' ')[0]), windows: lines.length };
    });
    await page.close();
    const sorted = [...times].sort((a, b) => a - b);
    console.log(JSON.stringify({ file, median: sorted[Math.floor(sorted.length / 2)],
      runs: times, bytes: fs.statSync(file).size, ...shown }));
  }
} finally {
  await chromium.close();
}
