// Prints how long the first key pressed after a page's first rows waits before the page
// answers it, in headless Chromium, as one JSON line per page: the key goes to the page as soon
// as it marks its first rows drawn, while the rest of it (the map, the lists) is still being
// drawn. The wait is from the key's event time to its handler's start (median of RUNS loads).
//   node bench/firstkey.mjs RUNS PAGE.html...
import { launch, open } from '../tests/page/browser.mjs';

const [runs, ...files] = process.argv.slice(2);
const chromium = await launch();
try {
  for (const file of files) {
    const waits = [];
    for (let run = 0; run < Number(runs); ++run) {
      const { page } = await open(chromium.browser, file);
      await page.evaluate(() => {
        window.keyWait = new Promise((resolve) => document.addEventListener('keydown',
          (event) => resolve(performance.now() - event.timeStamp), { capture: true, once: true }));
      });
      await page.keyboard.press('End');
      waits.push(await page.evaluate(() => window.keyWait));
      await page.close();
    }
    const sorted = [...waits].sort((a, b) => a - b);
    console.log(JSON.stringify({ file, median: sorted[Math.floor(sorted.length / 2)],
      runs: waits }));
  }
} finally {
  await chromium.close();
}
