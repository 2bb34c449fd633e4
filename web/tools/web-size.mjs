// The web build's download size and start time against its budget, for each of its two builds
// (a browser downloads one: the page, the templates, and the SIMD or the plain build's script
// and program):
//   - every shipped file at most 512 KiB and each build's download at most 1 MB, brotli-compressed;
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

// Each build's own files (the page's BUILDS); every other shipped file is downloaded by both.
const BUILDS = {
  simd: { query: '', own: /^lockdown-simd\.(js|wasm)$/ },
  plain: { query: '?build=plain', own: /^lockdown\.(js|wasm)$/ },
};
const OWN = /^lockdown(-simd)?\.(js|wasm)$/;

const files = compressDir(WEB_DIR);
const totals = {};
const over = [];
for (const f of files) {
  if (f.brotli > MAX_FILE) over.push(`${f.file} is ${f.brotli} bytes compressed (at most ${MAX_FILE})`);
  console.log(JSON.stringify(f));
}
for (const [build, { own }] of Object.entries(BUILDS)) {
  totals[build] = files.filter((f) => own.test(f.file) || !OWN.test(f.file)).reduce((n, f) => n + f.brotli, 0);
  if (totals[build] > MAX_TOTAL) over.push(`the ${build} build's download is ${totals[build]} bytes compressed (at most ${MAX_TOTAL})`);
}

const browser = await openBrowser();
const medians = {};
const runs = {};
try {
  for (const [build, { query }] of Object.entries(BUILDS)) {
    runs[build] = (await firstFrames(query)).map((t) => Math.round(t));
    medians[build] = runs[build][Math.floor(runs[build].length / 2)];
    if (medians[build] > MAX_FIRST_FRAME_MS)
      over.push(`the ${build} build's first interactive frame came after ${medians[build]} ms (at most ${MAX_FIRST_FRAME_MS})`);
  }
} finally {
  await browser.close();
}

// The first interactive frame of LOADS fresh loads, in milliseconds, sorted.
async function firstFrames(query) {
  const times = [];
  for (let i = 0; i < LOADS; i++) {
    // A context of its own each time: nothing cached from the load before.
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(browser.url + query);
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
  return times.sort((a, b) => a - b);
}

console.log(
  JSON.stringify({
    total_brotli: Math.max(totals.simd, totals.plain),
    total_brotli_simd: totals.simd,
    total_brotli_plain: totals.plain,
    max_total: MAX_TOTAL,
    max_file: MAX_FILE,
    first_interactive_ms: Math.max(medians.simd, medians.plain),
    first_interactive_simd_runs_ms: runs.simd,
    first_interactive_plain_runs_ms: runs.plain,
    max_first_interactive_ms: MAX_FIRST_FRAME_MS,
    ok: over.length === 0,
  }),
);
for (const o of over) console.error(`web-size: ${o}`);
process.exit(over.length === 0 ? 0 : 1);
