// The web build's benchmark programs (make bench times them) run under node once, briefly, in
// both builds: the guard-vision scene builds and matches brute force (the program aborts on any
// ray that does not), and the harness prints its figures and budget lines, naming its build.
// The 2x budget is the SIMD build's; the plain build prints its ratio as information.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import test from 'node:test';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const BENCH_DIR = path.resolve(process.env.LD_WEB_BENCH_DIR || path.join(here, '../../build/web-bench'));
const PROGRAMS = [
  { build: 'SIMD', file: 'bench_physics_simd.js' },
  { build: 'plain', file: 'bench_physics.js' },
];
const VISION = 'guard vision, 720 rays over 516 colliders';
const BUDGET = 'wasm within 2× of native on the guard-vision benchmark';

function run(file, args) {
  return execFileSync('node', [path.join(BENCH_DIR, file), '--repetitions', '1', '--min-time', '0', ...args],
    { encoding: 'utf8' });
}

test('the guard-vision benchmark runs in both builds, every hit exact, the 2x budget on the SIMD build', () => {
  const dir = mkdtempSync(path.join(os.tmpdir(), 'lockdown-bench-'));
  try {
    // A native report of the run, as scripts/bench hands it over.
    const report = path.join(dir, 'report.txt');
    writeFileSync(report, `budget ${VISION}: 1000 us (<= 50 us) missed\n`);
    for (const { build, file } of PROGRAMS) {
      const out = run(file, ['--native-report', report]);
      assert.match(out, new RegExp(`^web build: ${build}$`, 'm'));
      assert.match(out, /^BM_Fans720\/autoSync:1\/repeats:1_min +[0-9.]+ us +[0-9]+$/m);
      assert.match(out, new RegExp(`^wasm ${build} ${VISION}: [0-9.e+]+ us \\(native 1000 us, [0-9.]+ times\\)$`, 'm'));
      assert.match(out, new RegExp(`^budget guard vision hits against brute force, largest difference \\(wasm ${build}\\): 0 mm .* met$`, 'm'));
      // Far faster than a thousand microseconds in either build: the ratio is well under 2.
      const budget = new RegExp(`^budget ${BUDGET}: [0-9.e-]+ times native \\(<= 2 times native\\) met$`, 'm');
      const info = new RegExp(`^info ${BUDGET}, plain build: [0-9.e-]+ times native \\(judged on the SIMD build`, 'm');
      if (build === 'SIMD') {
        assert.match(out, budget);
        assert.doesNotMatch(out, info);
      } else {
        assert.match(out, info);
        assert.doesNotMatch(out, /^budget wasm within/m);
      }
    }
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

test('the web benchmarks refuse an unknown option', () => {
  for (const { file } of PROGRAMS) {
    assert.throws(() => execFileSync('node', [path.join(BENCH_DIR, file), '--bogus'], { stdio: 'pipe' }),
      (e) => e.status === 2 && /unknown option --bogus/.test(String(e.stderr)));
  }
});
