// The web build in a real browser: Debian's Chromium with touch on a phone-sized viewport plays
// through the page as a player would, with a screenshot of each step in build/web-shots/.
//
// The plays step the game by fixed frames through the page's test hook, with the touches sent
// as the browser's own touch events in between: the same frames and the same result on a fast
// machine and a slow one. Page life and the mouse run on the browser's own clock.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { openBrowser, WEB_DIR, PHONE } from './browser.mjs';

const SHOTS = path.join(WEB_DIR, '..', 'web-shots');
mkdirSync(SHOTS, { recursive: true });

const FPS = 60;  // the hook's fixed frame, the headless runner's
// The kept plan that wins Level1 on the desktop (headless runner, seed 5: the win at frame 2929).
const WINNING_PLAN = 'start,wait:4,drag:11.3,wait:18,drag:30';

let browser;
before(async () => {
  browser = await openBrowser();
});
after(async () => {
  await browser?.close();
});

// A page in a context of its own, whose console errors, failed requests and uncaught
// exceptions the test checks.
async function openPage({ init, initArg, args = '', context: contextOptions, stepped = false } = {}) {
  const context = await browser.newContext(contextOptions);
  const page = await context.newPage();
  // Fixed frames from the first one on: nothing runs on the browser's clock before the test.
  if (stepped) await page.addInitScript(() => { window.ldTestStepped = true; });
  const log = { errors: [], warnings: [], lines: [], files: [] };
  page.on('request', (r) => log.files.push(new URL(r.url()).pathname.slice(1)));
  page.on('console', (m) => {
    log.lines.push(`${m.type()}: ${m.text()}`);
    if (m.type() === 'error') log.errors.push(m.text());
    if (m.type() === 'warning') log.warnings.push(m.text());
  });
  page.on('pageerror', (e) => log.errors.push(`uncaught: ${e.message}`));
  page.on('requestfailed', (r) => log.errors.push(`request failed: ${r.url()}`));
  if (init) await page.addInitScript(init, initArg);
  await page.goto(browser.url + args);
  return { page, log, close: () => context.close() };
}

async function ready(page) {
  await page.waitForFunction(() => window.ldTestReady, null, { timeout: 20000 });
  await page.evaluate(() => window.ldTestReady);
}

const state = (page) => page.evaluate(() => window.ldTest.state());
// The game's files a page downloaded: one build's script and program, and the shared templates.
const GAME_FILES = /^lockdown(-simd)?\.(js|wasm|data)$/;
const BUILD_FILES = {
  simd: ['lockdown-simd.js', 'lockdown-simd.wasm', 'lockdown.data'],
  plain: ['lockdown.js', 'lockdown.wasm', 'lockdown.data'],
};
async function assertBuild(page, log, build) {
  assert.equal(await page.evaluate(() => window.ldTest.build()), build);
  assert.deepEqual(log.files.filter((f) => GAME_FILES.test(f)).sort(), BUILD_FILES[build].slice().sort(),
    `the ${build} build's files and no others`);
}
const mainRunner = (s) => s.runners.find((r) => r.runner === 'main');
// Stepped frames are not drawn: the picture is drawn for the screenshot.
async function shot(page, name) {
  await page.evaluate(() => window.ldTest?.draw());
  await page.screenshot({ path: path.join(SHOTS, `${name}.png`) });
}

// Real time, for what runs on the browser's clock.
async function waitFor(page, what, predicate, timeout = 20000) {
  const until = Date.now() + timeout;
  for (;;) {
    const s = await state(page);
    if (predicate(s)) return s;
    if (Date.now() > until) assert.fail(`timed out waiting for ${what}; last state ${JSON.stringify(s.state)}`);
    await page.waitForTimeout(50);
  }
}

// Finger 0 through the browser's own touch events, and the game stepped by fixed frames once the
// page has handed every touch sent so far to the game.
async function player(page) {
  const cdp = await page.context().newCDPSession(page);
  let sent = await page.evaluate(() => window.ldTest.fed());
  const touch = (type, points) => {
    sent++;
    return cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  };
  const p = {
    down: (x, y) => touch('touchStart', [{ x, y, id: 1 }]),
    move: (x, y) => touch('touchMove', [{ x, y, id: 1 }]),
    up: () => touch('touchEnd', []),
    // Plays n frames and returns the state after them.
    async frames(n) {
      const until = Date.now() + 5000;
      for (;;) {
        const s = await page.evaluate(([k, fed]) => (window.ldTest.step(k, fed) ? window.ldTest.state() : null), [n, sent]);
        if (s) return s;
        if (Date.now() > until) assert.fail(`the page did not hand ${sent} touches to the game`);
        await new Promise((r) => setTimeout(r, 2));
      }
    },
    // Steps until the predicate holds, at most `seconds` of game time.
    async until(what, predicate, seconds = 30) {
      let s = await p.frames(0);
      for (let f = 0; !predicate(s); f += 6) {
        if (f > seconds * FPS) assert.fail(`no ${what} within ${seconds} s of play; last state ${JSON.stringify(s.state)}`);
        s = await p.frames(6);
      }
      return s;
    },
    async tapWidget(name) {
      const w = await page.evaluate((n) => window.ldTest.widget(n), name);
      assert.ok(w, `${name} is shown`);
      await p.down(w.x, w.y);
      await p.frames(1);
      await p.up();
    },
  };
  return p;
}

// A point of the play field away from the widgets: where the headless runner touches.
async function field(page) {
  const c = await page.evaluate(() => window.ldTest.canvas());
  return { x: c.css.x + c.css.width / 2, y: c.css.y + c.css.height * (1 - 700 / 1920) };
}

// Plays a headless touch plan (start, wait:S, hold:S, drag:S) frame by frame as the headless
// runner does: a hold or drag presses in its first frame and lifts in its last, a drag moves a
// little every frame between. The start control is tapped, so it takes the step's frame and the
// lift comes with the next step's first frame.
async function playPlan(page, p, plan) {
  const at = await field(page);
  let s;
  for (const step of plan.split(',')) {
    const [kind, arg] = step.split(':');
    const frames = Math.round(Number(arg) * FPS);
    if (kind === 'start') {
      const w = await page.evaluate(() => window.ldTest.widget('StartButton'));
      assert.ok(w, 'the start control is shown');
      await p.down(w.x, w.y);
      s = await p.frames(1);
      await p.up();
    } else if (kind === 'wait') {
      s = await p.frames(frames);
    } else if (kind === 'hold' || kind === 'drag') {
      const total = Math.max(frames, 1) + 1;
      await p.down(at.x, at.y);
      s = await p.frames(1);
      for (let i = 1; i < total - 1; i++) {
        if (kind === 'drag') await p.move(at.x + (i % 2 ? 3 : -3), at.y);
        s = await p.frames(1);
      }
      await p.up();
      s = await p.frames(1);
    } else {
      assert.fail(`unknown plan step ${step}`);
    }
  }
  return s;
}

// Presses at the point and keeps the finger moving a little every frame until the runner is
// caught (at most a minute), then lifts.
async function dragUntilCaught(p, at) {
  await p.down(at.x, at.y);
  let s = await p.frames(1);
  for (let i = 0; !mainRunner(s).caught; i++) {
    assert.ok(i < 60 * FPS, `caught within a minute; ${JSON.stringify(mainRunner(s))}`);
    await p.move(at.x + (i % 2 ? 3 : -3), at.y);
    s = await p.frames(1);
  }
  await p.up();
  return p.frames(1);
}

test('a phone plays: start, hold to run, lift to stop, lose to a guard, retry', async () => {
  const { page, log, close } = await openPage({ args: '?seed=5', stepped: true });
  await ready(page);
  await assertBuild(page, log, 'simd');

  // The canvas fills the phone's viewport at its (fractional) pixel ratio.
  const c = await page.evaluate(() => window.ldTest.canvas());
  assert.equal(c.css.width, PHONE.viewport.width);
  assert.equal(c.css.height, PHONE.viewport.height);
  assert.equal(c.width, Math.round(PHONE.viewport.width * PHONE.deviceScaleFactor));
  assert.equal(c.height, Math.round(PHONE.viewport.height * PHONE.deviceScaleFactor));
  const p = await player(page);
  let s = await p.frames(0);
  assert.deepEqual(s.screen, [c.width, c.height], 'the game lays its screens out on the canvas size');
  assert.equal(s.state.phase, 'START');
  assert.equal(await page.isVisible('#loading'), false, 'the loading screen is gone');
  await shot(page, '01-loaded');

  // A touch on the start screen starts nothing until the start control is pressed.
  const at = await field(page);
  await p.down(at.x, at.y);
  s = await p.frames(30);
  await p.up();
  s = await p.frames(1);
  assert.equal(s.state['screen.start'], true, 'a touch beside the start control leaves the start screen up');
  assert.equal(mainRunner(s).state, 'IDLE');

  await p.tapWidget('StartButton');
  s = await p.until('touch hint at the start line', (st) => st.state['screen.touchHint'] === true, 10);
  assert.equal(s.state['screen.start'], false);
  await shot(page, '02-started');
  const atLine = mainRunner(s).position;

  // Touch and hold still: the first touch starts the race and the runner keeps moving along the
  // route (toward decreasing x) while the finger rests.
  await p.down(at.x, at.y);
  s = await p.frames(1);
  assert.equal(s.state.phase, 'PLAY', 'the first touch starts the race');
  const first = mainRunner(s).position;
  s = await p.frames(59);
  assert.equal(mainRunner(s).state, 'WALK');
  const held = mainRunner(s).position;
  assert.ok(held[0] < first[0] - 0.5 && first[0] <= atLine[0], `the runner moved on from x=${atLine[0]} to x=${held[0]}`);
  await shot(page, '03-holding');

  // Lift: it stops in that frame and stays put.
  await p.up();
  s = await p.frames(1);
  assert.equal(mainRunner(s).state, 'IDLE', 'a lifted finger stops the runner at once');
  const stopped = mainRunner(s).position;
  s = await p.frames(30);
  assert.deepEqual(mainRunner(s).position, stopped, 'a lifted finger leaves the runner where it stopped');
  await shot(page, '04-lifted');

  // A finger that keeps moving runs on into guard 1's view: caught, and the lost screen.
  await dragUntilCaught(p, at);
  s = await p.until('lost screen', (st) => st.state['screen.lost'] === true, 20);
  assert.equal(s.state['screen.win'], false);
  await shot(page, '05-lost');

  // Retry builds the level again with the runner back at the start.
  await p.tapWidget('RetryButton');
  s = await p.until('level built again', (st) => st.state['screen.lost'] === false && !mainRunner(st).caught, 5);
  assert.equal(mainRunner(s).position[0], 0, 'the runner is back at the start');
  assert.equal(s.state['screen.start'], true, 'the start screen is up again');
  await shot(page, '06-retried');

  // Analytics lines reach the console and local storage.
  const stored = await page.evaluate(() => localStorage.getItem('lockdown-dash/analytics.jsonl'));
  assert.match(stored || '', /"category":"session_start"/);
  assert.ok(log.lines.some((l) => l.includes('analytics {')), 'analytics lines are on the console');
  assert.deepEqual(log.errors, []);
  await close();
});

// Both builds play the plan frame for frame to the same end: the SIMD build's physics gives
// the plain one's answers bit for bit.
// (The two plays run side by side: each waits on its own page.)
test('the kept winning plan wins level 1 in the browser, in the SIMD and the plain build alike', async () => {
  const win = async (build, query) => {
    const { page, log, close } = await openPage({ args: query, stepped: true });
    await ready(page);
    await assertBuild(page, log, build);
    const p = await player(page);
    let s = await playPlan(page, p, WINNING_PLAN);
    s = await p.until('win screen', (st) => st.state['screen.win'] === true, 20);
    assert.equal(s.state.phase, 'END');
    assert.equal(s.state['screen.lost'], false);
    assert.equal(mainRunner(s).caught, false);
    await shot(page, `07-won-${build}`);
    assert.deepEqual(log.errors, []);
    await close();
    return { frame: s.frame, hash: s.hash, runners: s.runners };
  };
  const [simd, plain] = await Promise.all([win('simd', '?seed=5'), win('plain', '?seed=5&build=plain')]);
  assert.match(simd.hash, /^[0-9a-f]{16}$/);
  assert.deepEqual(simd, plain);
});

test('a browser without wasm SIMD, or whose check throws, plays the plain build', async () => {
  const probes = {
    without: () => {
      const real = WebAssembly.validate;
      // The probe is the only module this small: refused, as a browser without SIMD refuses it.
      WebAssembly.validate = (bytes) => (bytes.byteLength < 64 ? false : real(bytes));
    },
    throwing: () => {
      WebAssembly.validate = () => {
        throw new Error('validate is broken');
      };
    },
  };
  for (const [name, init] of Object.entries(probes)) {
    const { page, log, close } = await openPage({ init, args: '?seed=5', stepped: true });
    await ready(page);
    await assertBuild(page, log, 'plain');
    const p = await player(page);
    await p.tapWidget('StartButton');
    const s = await p.until('touch hint at the start line', (st) => st.state['screen.touchHint'] === true, 10);
    assert.equal(s.state['screen.start'], false, `${name}: the plain build plays`);
    assert.deepEqual(log.errors, [], name);
    await close();
  }
});

test('a hidden page pauses the game and its timers; shown again, it goes on without a jump', async () => {
  const { page, log, close } = await openPage();
  await ready(page);
  await page.evaluate(() => window.ldTest.widget('StartButton')).then((w) => page.touchscreen.tap(w.x, w.y));
  await waitFor(page, 'the start screen to close', (st) => st.state['screen.start'] === false);
  const before = await state(page);
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  const hiddenAt = await state(page);
  assert.equal(hiddenAt.paused, true);
  await page.waitForTimeout(1500);
  const stillHidden = await state(page);
  assert.equal(stillHidden.time, hiddenAt.time, 'no game time passes while hidden');
  assert.equal(stillHidden.frame, hiddenAt.frame, 'no frame runs while hidden');
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => false });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  const back = await waitFor(page, 'frames after showing the page', (st) => st.frame > stillHidden.frame + 5);
  assert.equal(back.paused, false);
  const gained = back.time - before.time;
  const wall = (back.frame - before.frame) / FPS;
  assert.ok(gained < 1.0, `the game clock went on by ${gained.toFixed(3)} s, not by the 1.5 s hidden (${wall.toFixed(2)} s of frames)`);
  assert.deepEqual(log.errors, []);
  await close();
});

test('a resize or a rotation keeps the canvas sharp, letterboxed to portrait', async () => {
  const { page, log, close } = await openPage();
  await ready(page);
  await page.setViewportSize({ width: 851, height: 393 });  // landscape
  await page.waitForFunction(() => window.ldTest.canvas().css.height === 393);
  const c = await page.evaluate(() => window.ldTest.canvas());
  const cssWidth = (393 * 9) / 16;
  assert.ok(Math.abs(c.css.width - cssWidth) < 0.01, `portrait canvas ${c.css.width} wide in landscape`);
  assert.ok(Math.abs(c.css.x - (851 - cssWidth) / 2) < 0.01, 'centred between bars');
  assert.equal(c.width, Math.round(cssWidth * PHONE.deviceScaleFactor));
  assert.equal(c.height, Math.round(393 * PHONE.deviceScaleFactor));
  const s = await waitFor(page, 'the game to take the new size', (st) => st.screen[0] === c.width);
  assert.deepEqual(s.screen, [c.width, c.height]);
  await shot(page, '08-landscape');
  assert.deepEqual(log.errors, []);
  await close();
});

test('the page never scrolls, zooms, selects or opens a long-press menu', async () => {
  const { page, log, close } = await openPage();
  await ready(page);
  const styles = await page.evaluate(() => {
    const b = getComputedStyle(document.body);
    const cv = getComputedStyle(document.getElementById('canvas'));
    return { body: b.touchAction, canvas: cv.touchAction, select: b.userSelect, overscroll: b.overscrollBehaviorY };
  });
  assert.deepEqual(styles, { body: 'none', canvas: 'none', select: 'none', overscroll: 'none' });
  const prevented = await page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const fire = (ev) => (canvas.dispatchEvent(ev), ev.defaultPrevented);
    return {
      contextmenu: fire(new MouseEvent('contextmenu', { bubbles: true, cancelable: true })),
      selectstart: fire(new Event('selectstart', { bubbles: true, cancelable: true })),
      dblclick: fire(new MouseEvent('dblclick', { bubbles: true, cancelable: true })),
    };
  });
  assert.deepEqual(prevented, { contextmenu: true, selectstart: true, dblclick: true });
  const viewport = await page.evaluate(() => document.querySelector('meta[name=viewport]').content);
  assert.match(viewport, /user-scalable=no/);
  // A swipe down the page (pull-to-refresh) or across it neither scrolls nor reloads.
  const cdp = await page.context().newCDPSession(page);
  await page.evaluate(() => { window.ldStillHere = true; });
  await cdp.send('Input.synthesizeScrollGesture', { x: 200, y: 150, yDistance: 500, speed: 2000, gestureSourceType: 'touch' });
  await cdp.send('Input.synthesizeScrollGesture', { x: 300, y: 400, xDistance: -250, speed: 2000, gestureSourceType: 'touch' });
  assert.deepEqual(await page.evaluate(() => [window.ldStillHere, window.scrollX, window.scrollY]), [true, 0, 0]);
  assert.deepEqual(log.errors, []);
  await close();
});

test('the mouse plays too: a click on the start control starts the level', async () => {
  const { page, log, close } = await openPage({
    context: { isMobile: false, hasTouch: false, viewport: { width: 800, height: 900 }, deviceScaleFactor: 1 },
  });
  await ready(page);
  const start = await page.evaluate(() => window.ldTest.widget('StartButton'));
  await page.mouse.click(start.x, start.y);
  await waitFor(page, 'the start screen to close', (st) => st.state['screen.start'] === false);
  assert.deepEqual(log.errors, []);
  await close();
});

test('a browser that refuses storage still plays, with one console warning', async () => {
  const { page, log, close } = await openPage({
    args: '?seed=5',
    stepped: true,
    init: () => {
      Object.defineProperty(window, 'localStorage', {
        configurable: true,
        get() {
          throw new DOMException('storage is disabled', 'SecurityError');
        },
      });
    },
  });
  await ready(page);
  const p = await player(page);
  // A whole race to a loss and a retry: prefs and analytics are written on the way.
  await playPlan(page, p, 'start,wait:4');
  await dragUntilCaught(p, await field(page));
  await p.until('lost screen', (st) => st.state['screen.lost'] === true, 20);
  await p.tapWidget('RetryButton');
  await p.until('level built again', (st) => st.state['screen.start'] === true, 5);
  // One warning for the refusal, none for each save that stayed in memory.
  const storageWarnings = log.warnings.filter((w) => /storage|prefs|save/i.test(w));
  assert.equal(storageWarnings.length, 1, storageWarnings.join('\n'));
  assert.match(storageWarnings[0], /^storage: .*for this visit only/);
  assert.deepEqual(log.errors, []);
  await close();
});

test('a damaged stored value plays from the defaults and is kept aside', async () => {
  const damaged = '{"NowLevel": 3, "NowMoney": "lots"';
  const { page, log, close } = await openPage({
    init: (text) => localStorage.setItem('lockdown-dash/prefs.json', text),
    initArg: damaged,
  });
  await ready(page);
  const s = await state(page);
  assert.equal(s.state.phase, 'START');
  assert.equal(s.state['prefs.NowLevel'], undefined, 'the defaults play');
  assert.ok(log.warnings.some((w) => w.includes('prefs.json is damaged')), log.warnings.join('\n'));
  const kept = await page.evaluate(() => ({
    prefs: localStorage.getItem('lockdown-dash/prefs.json'),
    aside: localStorage.getItem('lockdown-dash/prefs.json.damaged'),
  }));
  assert.equal(kept.aside, damaged);
  assert.equal(kept.prefs, null, 'the damaged value no longer stands as the store');
  assert.deepEqual(log.errors, []);
  await close();
});

test('analytics lines stay capped in local storage, the oldest leaving first', async () => {
  const { page, log, close } = await openPage({
    init: () => {
      const old = [];
      for (let i = 0; i < 250; i++) old.push(JSON.stringify({ category: 'old', seq: i }));
      localStorage.setItem('lockdown-dash/analytics.jsonl', old.join('\n') + '\n');
    },
  });
  await ready(page);
  const lines = (await page.evaluate(() => localStorage.getItem('lockdown-dash/analytics.jsonl'))).trim().split('\n');
  assert.equal(lines.length, 200, 'at most 200 lines are kept');
  assert.match(lines[lines.length - 1], /"category":"session_start"/, 'the newest line is kept');
  const oldest = JSON.parse(lines[0]);
  assert.equal(oldest.seq, 51, 'the oldest lines left first');
  assert.deepEqual(log.errors, []);
  await close();
});

test('a browser without WebGL2 gets a clear message instead of the game', async () => {
  const { page, log, close } = await openPage({
    init: () => {
      const real = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return kind === 'webgl2' ? null : real.call(this, kind, ...rest);
      };
    },
  });
  await page.waitForSelector('#message:not([hidden])');
  assert.match(await page.textContent('#message-text'), /needs WebGL 2/);
  assert.equal(await page.isVisible('#loading'), false);
  await shot(page, '09-no-webgl2');
  assert.deepEqual(log.errors, []);
  await close();
});

test('the loading screen shows the download progress of the chosen build', async () => {
  for (const [build, query] of [['simd', ''], ['plain', '?build=plain']]) await loadingProgress(build, query);
});

async function loadingProgress(build, query) {
  const context = await browser.newContext();
  try {
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', {
      offline: false, latency: 20, downloadThroughput: 4 * 1024 * 1024, uploadThroughput: 1024 * 1024,
    });
    await page.addInitScript(() => {
      window.ldProgress = [];
      new MutationObserver(() => {
        const v = document.getElementById('loading')?.getAttribute('aria-valuenow');
        if (v !== null && v !== undefined) window.ldProgress.push(Number(v));
      }).observe(document, { subtree: true, attributes: true, attributeFilter: ['aria-valuenow'] });
    });
    const files = [];
    page.on('request', (r) => files.push(new URL(r.url()).pathname.slice(1)));
    await page.goto(browser.url + query);
    await ready(page);
    const seen = await page.evaluate(() => window.ldProgress);
    assert.ok(seen.some((v) => v > 0 && v < 100), `${build}: intermediate progress shown: ${seen.join(',')}`);
    assert.equal(seen[seen.length - 1], 100);
    // The progress is counted against the sizes of the files the page fetched.
    assert.ok(files.includes('files.json'));
    assert.deepEqual(files.filter((f) => GAME_FILES.test(f)).sort(), BUILD_FILES[build].slice().sort());
  } finally {
    await context.close();
  }
}
