// The web build's benchmark programs (make bench times them) run under node once, briefly: the
// guard-vision scene builds and matches brute force (the program aborts on any ray that does not)
// and the harness prints its figures and budget lines.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import test from 'node:test';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const BENCH_DIR = path.resolve(process.env.LD_WEB_BENCH_DIR || path.join(here, '../../build/web-bench'));

test('the guard-vision benchmark runs in wasm with every hit exact', () => {
  const out = execFileSync('node', [path.join(BENCH_DIR, 'bench_physics.js'), '--repetitions', '1', '--min-time', '0'],
    { encoding: 'utf8' });
  assert.match(out, /^BM_Fans720\/autoSync:1\/repeats:1_min +[0-9.]+ us +[0-9]+$/m);
  assert.match(out, /^wasm guard vision, 720 rays over 516 colliders: [0-9.e+]+ us$/m);
  assert.match(out, /^budget guard vision hits against brute force, largest difference \(wasm\): .* met$/m);
});

test('the web benchmarks refuse an unknown option', () => {
  assert.throws(() => execFileSync('node', [path.join(BENCH_DIR, 'bench_physics.js'), '--bogus'], { stdio: 'pipe' }),
    (e) => e.status === 2 && /unknown option --bogus/.test(String(e.stderr)));
});
