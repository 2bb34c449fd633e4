// The web build's download size and start time against its budget:
//   - every shipped file at most 512 KiB and all of them together at most 1 MB, brotli-compressed;
//   - the first interactive frame (the page's "ld-first-interactive" mark, counted from the start
//     of navigation) within 1.5 s, the median of a few fresh loads from a loopback server in
//     Chromium on a phone viewport.
// Prints one JSON line per file, then a summary line; exits 1 when over budget.
import { compressDir } from './compress.mjs';
import { openBrowser, WEB_DIR } from '../test/browser.mjs';

const MAX_FILE = 512 * 1024;
const MAX_TOTAL = 1000 * 1000;
const MAX_FIRST_FRAME_MS = 1500;
const LOADS = 5;

const files = compressDir(WEB_DIR);
let total = 0;
const over = [];
for (const f of files) {
  total += f.brotli;
  if (f.brotli > MAX_FILE) over.push(`${f.file} is ${f.brotli} bytes compressed (at most ${MAX_FILE})`);
  console.log(JSON.stringify(f));
}
if (total > MAX_TOTAL) over.push(`the download is ${total} bytes compressed (at most ${MAX_TOTAL})`);

const browser = await openBrowser();
const times = [];
try {
  for (let i = 0; i < LOADS; i++) {
    // A context of its own each time: nothing cached from the load before.
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(browser.url);
    const ms = await page.evaluate(
      () =>
        new Promise((resolve) => {
          const look = () => {
            const m = performance.getEntriesByName('ld-first-interactive');
            if (m.length) resolve(m[0].startTime);
            else setTimeout(look, 10);
          };
          look();
        }),
    );
    times.push(ms);
    await context.close();
  }
} finally {
  await browser.close();
}
times.sort((a, b) => a - b);
const median = times[Math.floor(times.length / 2)];
if (median > MAX_FIRST_FRAME_MS) over.push(`the first interactive frame came after ${median.toFixed(0)} ms (at most ${MAX_FIRST_FRAME_MS})`);

console.log(
  JSON.stringify({
    total_brotli: total,
    max_total: MAX_TOTAL,
    max_file: MAX_FILE,
    first_interactive_ms: Math.round(median),
    first_interactive_runs_ms: times.map((t) => Math.round(t)),
    max_first_interactive_ms: MAX_FIRST_FRAME_MS,
    ok: over.length === 0,
  }),
);
for (const o of over) console.error(`web-size: ${o}`);
process.exit(over.length === 0 ? 0 : 1);
