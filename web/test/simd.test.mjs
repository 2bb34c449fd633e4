// The SIMD build against the plain one, under node: the physics' four-lane operations give the
// scalar expressions' bits in both (simd4_lanes.cpp), and the same stretch of play of every level
// ends in the same game state in both (bench_game's state hashes).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import test from 'node:test';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const BUILD = path.resolve(here, '../../build');
const TEST_DIR = path.resolve(process.env.LD_WEB_TEST_DIR || path.join(BUILD, 'web-test'));
const BENCH_DIR = path.resolve(process.env.LD_WEB_BENCH_DIR || path.join(BUILD, 'web-bench'));

test('the four-lane operations match the scalar expressions bit for bit in both builds', () => {
  const cases = [
    { file: 'simd4_lanes_simd.js', line: /^simd: vector unit yes, ([0-9]+) cases, 0 differ$/m },
    { file: 'simd4_lanes_plain.js', line: /^plain: vector unit no, ([0-9]+) cases, 0 differ$/m },
  ];
  for (const c of cases) {
    const out = execFileSync('node', [path.join(TEST_DIR, c.file)], { encoding: 'utf8' });
    const m = out.match(c.line);
    assert.ok(m, `${c.file}: ${out}`);
    assert.ok(Number(m[1]) > 500, `${c.file} checked ${m[1]} cases`);
  }
});

test('every level plays to the same state in the SIMD and the plain build', () => {
  const hashes = (file) => {
    const out = execFileSync('node', [path.join(BENCH_DIR, file), '--repetitions', '1'],
      { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
    return [...out.matchAll(/^wasm (\S+) level ([0-9]+) state after the stretch: ([0-9a-f]{16})$/gm)]
      .map((m) => ({ build: m[1], level: Number(m[2]), hash: m[3] }));
  };
  const simd = hashes('bench_game_simd.js');
  const plain = hashes('bench_game.js');
  assert.deepEqual(simd.map((h) => h.level), [0, 1, 2, 3]);
  assert.ok(simd.every((h) => h.build === 'SIMD') && plain.every((h) => h.build === 'plain'));
  assert.deepEqual(simd.map((h) => h.hash), plain.map((h) => h.hash));
  assert.equal(new Set(simd.map((h) => h.hash)).size, 4, 'each level ends in a state of its own');
});
