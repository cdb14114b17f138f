// Prints how long a snapshot page takes in headless Chromium from load to the tree drawn.
//   node tests/page/loadtime.mjs PAGE.html [RUNS]
import fs from 'node:fs';
import { launch, measureLoad } from './browser.mjs';

const [file, runs = '7'] = process.argv.slice(2);
const chromium = await launch();
try {
  const { median, runs: times } = await measureLoad(chromium.browser, file, Number(runs));
  const size = fs.statSync(file).size;
  console.log(`load to tree drawn ${median.toFixed(0)} ms (median of ${times.length}: ` +
    `${times.map((t) => t.toFixed(0)).join(' ')}), file ${(size / 1e6).toFixed(2)} MB`);
} finally {
  await chromium.close();
}
