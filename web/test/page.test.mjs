// The page's own arithmetic, its choice of build and the local server's path confinement,
// without a browser.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, mkdtempSync, writeFileSync, mkdirSync, rmSync, existsSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import vm from 'node:vm';
import { fileURLToPath } from 'node:url';
import { resolveInside, startServer } from '../tools/serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const WEB_DIR = path.resolve(process.env.LD_WEB_DIR || path.join(here, '../../build/web'));

function loadShell() {
  const sandbox = { module: { exports: {} }, URLSearchParams, Map, Set };
  vm.runInNewContext(readFileSync(path.join(here, '../page/shell.js'), 'utf8'), sandbox);
  return sandbox.module.exports;
}
const shell = loadShell();

test('the canvas fills a portrait viewport and is letterboxed to portrait in a wider one', () => {
  const cases = [
    // viewport, dpr -> css size, drawing buffer
    { view: [393, 851], dpr: 2.75, css: [393, 851], px: [1081, 2340] },
    { view: [360, 640], dpr: 3, css: [360, 640], px: [1080, 1920] },
    { view: [851, 393], dpr: 2.75, css: [221.0625, 393], px: [608, 1081] },
    { view: [1024, 1024], dpr: 1, css: [576, 1024], px: [576, 1024] },
    { view: [400, 700], dpr: 1.5, css: [393.75, 700], px: [591, 1050] },
    { view: [393, 851], dpr: 0, css: [393, 851], px: [393, 851] },
    { view: [393, 851], dpr: NaN, css: [393, 851], px: [393, 851] },
    { view: [0, 0], dpr: 2, css: [1, 1], px: [2, 2] },
  ];
  for (const c of cases) {
    const f = shell.fitCanvas(c.view[0], c.view[1], c.dpr);
    assert.deepEqual([f.cssWidth, f.cssHeight], c.css, `css size for ${c.view} @${c.dpr}`);
    assert.deepEqual([f.width, f.height], c.px, `buffer size for ${c.view} @${c.dpr}`);
  }
});

test('client points become canvas pixels with the origin at the bottom left', () => {
  const rect = { left: 100, top: 0, width: 200, height: 400 };
  assert.deepEqual({ ...shell.toCanvas(100, 0, rect, 400, 800) }, { x: 0, y: 800 });
  assert.deepEqual({ ...shell.toCanvas(300, 400, rect, 400, 800) }, { x: 400, y: 0 });
  assert.deepEqual({ ...shell.toCanvas(150, 100, rect, 400, 800) }, { x: 100, y: 600 });
});

test('only the listed query options reach the game', () => {
  const args = shell.pageArguments('?seed=7&data-dir=/etc&level=2&touch=drag:9&level=5&fill-rate=');
  assert.deepEqual(Array.from(args), ['--seed', '7', '--level', '2']);
  assert.deepEqual(Array.from(shell.pageArguments('')), []);
});

test('the page picks the SIMD build where the probe validates, else the plain one, never failing', () => {
  const says = (answer) => ({ validate: () => answer });
  const cases = [
    // query, WebAssembly -> build
    ['', says(true), 'simd'],
    ['', says(false), 'plain'],
    ['', says('yes'), 'plain'],
    ['', { validate: () => { throw new TypeError('no'); } }, 'plain'],
    ['', {}, 'plain'],
    ['', undefined, 'plain'],
    ['?build=plain', says(true), 'plain'],
    ['?seed=3&build=plain', says(true), 'plain'],
    ['?build=simd', says(false), 'plain'],
    ['?build=../lockdown', says(true), 'simd'],
    ['?build=PLAIN', says(true), 'simd'],
  ];
  for (const [query, wasm, build] of cases) assert.equal(shell.chooseBuild(query, wasm), build, `${query} ${wasm && wasm.validate}`);
  assert.deepEqual(Array.from(shell.pageArguments('?build=plain&seed=3')), ['--seed', '3'], 'the choice is not the game\'s');
});

test('the SIMD probe is a valid module in a browser with wasm SIMD, and only SIMD makes it so', () => {
  const probe = Array.from(shell.SIMD_PROBE);
  assert.equal(WebAssembly.validate(new Uint8Array(probe)), true, 'node has wasm SIMD');
  assert.equal(shell.chooseBuild('', WebAssembly), 'simd');
  // The same module returning an i32 with two nops for the SIMD instruction is valid too: the
  // probe is well formed, its only demand is SIMD.
  const hex = probe.map((b) => b.toString(16).padStart(2, '0')).join(' ');
  const plain = hex.replace('60 00 01 7b', '60 00 01 7f').replace('41 00 fd 11 0b', '41 00 01 01 0b');
  assert.notEqual(plain, hex);
  assert.equal(WebAssembly.validate(new Uint8Array(plain.split(' ').map((b) => parseInt(b, 16)))), true);
  assert.equal(WebAssembly.validate(new Uint8Array(probe.slice(0, -1))), false);
});

test('both builds name files the web build ships, sharing the templates', () => {
  assert.equal(shell.BUILDS.simd.data, shell.BUILDS.plain.data);
  assert.notEqual(shell.BUILDS.simd.wasm, shell.BUILDS.plain.wasm);
  const sizes = JSON.parse(readFileSync(path.join(WEB_DIR, 'files.json'), 'utf8'));
  for (const [build, files] of Object.entries(shell.BUILDS)) {
    for (const file of Object.values(files)) {
      assert.ok(existsSync(path.join(WEB_DIR, file)), `${build}: ${file} is built`);
      assert.ok(sizes[file] > 0, `${build}: files.json has ${file}`);
    }
  }
});

test('touch identifiers map to the lowest free finger ids', () => {
  const m = new shell.FingerMap();
  assert.equal(m.acquire(17), 0);
  assert.equal(m.acquire(4), 1);
  assert.equal(m.acquire(17), 0, 'the same finger keeps its id');
  assert.equal(m.release(17), 0);
  assert.equal(m.acquire(99), 0, 'a freed id is taken again');
  assert.equal(m.release(12345), undefined);
});

test('the server never leaves its folder', async () => {
  const root = mkdtempSync(path.join(os.tmpdir(), 'lockdown-serve-'));
  const outside = mkdtempSync(path.join(os.tmpdir(), 'lockdown-outside-'));
  try {
    mkdirSync(path.join(root, 'sub'));
    writeFileSync(path.join(root, 'index.html'), '<p>hi</p>');
    writeFileSync(path.join(root, 'game.wasm'), 'wasm');
    writeFileSync(path.join(outside, 'secret.txt'), 'secret');
    const name = path.basename(outside);
    for (const bad of [`/../${name}/secret.txt`, `/%2e%2e/${name}/secret.txt`, `/..%2f${name}%2fsecret.txt`,
                       '/%00index.html', '/..\\secret.txt', '/%E0%A4%A']) {
      const r = resolveInside(root, bad);
      assert.ok(r === null || r.startsWith(root + path.sep), `${bad} -> ${r}`);
    }
    assert.equal(resolveInside(root, '/'), path.join(root, 'index.html'));
    assert.equal(resolveInside(root, '/sub/../game.wasm?x=1'), path.join(root, 'game.wasm'));

    const server = await startServer({ root, port: 0 });
    try {
      const base = `http://127.0.0.1:${server.address().port}`;
      const page = await fetch(`${base}/`);
      assert.equal(page.status, 200);
      assert.match(page.headers.get('content-type'), /text\/html/);
      const wasm = await fetch(`${base}/game.wasm`);
      assert.equal(wasm.headers.get('content-type'), 'application/wasm');
      assert.equal((await fetch(`${base}/../${name}/secret.txt`)).status, 404);
      assert.equal((await fetch(`${base}/sub`)).status, 404, 'a folder is not a file');
      assert.equal((await fetch(`${base}/`, { method: 'POST' })).status, 405);
    } finally {
      await new Promise((r) => server.close(r));
    }
  } finally {
    rmSync(root, { recursive: true, force: true });
    rmSync(outside, { recursive: true, force: true });
  }
});
