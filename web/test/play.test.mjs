// The web build in a real browser: Debian's Chromium with touch on a phone-sized viewport plays
// through the page as a player would, with a screenshot of each step in build/web-shots/.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { openPhone, WEB_DIR, PHONE } from './browser.mjs';

const SHOTS = path.join(WEB_DIR, '..', 'web-shots');
mkdirSync(SHOTS, { recursive: true });

let phone;
before(async () => {
  phone = await openPhone();
});
after(async () => {
  await phone?.close();
});

// A page whose console errors, failed requests and uncaught exceptions fail the test.
async function openPage(context, url, { init, initArg, args = '' } = {}) {
  const page = await context.newPage();
  const log = { errors: [], warnings: [], lines: [] };
  page.on('console', (m) => {
    log.lines.push(`${m.type()}: ${m.text()}`);
    if (m.type() === 'error') log.errors.push(m.text());
    if (m.type() === 'warning') log.warnings.push(m.text());
  });
  page.on('pageerror', (e) => log.errors.push(`uncaught: ${e.message}`));
  page.on('requestfailed', (r) => log.errors.push(`request failed: ${r.url()}`));
  if (init) await page.addInitScript(init, initArg);
  await page.goto(url + args);
  return { page, log };
}

async function ready(page) {
  await page.waitForFunction(() => window.ldTestReady, null, { timeout: 20000 });
  await page.evaluate(() => window.ldTestReady);
}

const state = (page) => page.evaluate(() => window.ldTest.state());
const mainRunner = (s) => s.runners.find((r) => r.runner === 'main');
const shot = (page, name) => page.screenshot({ path: path.join(SHOTS, `${name}.png`) });

async function waitFor(page, what, predicate, timeout = 20000) {
  const until = Date.now() + timeout;
  for (;;) {
    const s = await state(page);
    if (predicate(s)) return s;
    if (Date.now() > until) assert.fail(`timed out waiting for ${what}; last state ${JSON.stringify(s.state)}`);
    await page.waitForTimeout(50);
  }
}

// Finger 0 through the browser's own touch events (a held finger needs start and end apart).
async function finger(page) {
  const cdp = await page.context().newCDPSession(page);
  return {
    down: (x, y) => cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 1 }] }),
    move: (x, y) => cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x, y, id: 1 }] }),
    up: () => cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] }),
  };
}

async function pressStart(page) {
  const start = await page.evaluate(() => window.ldTest.widget('StartButton'));
  assert.ok(start, 'the start control is shown');
  await page.touchscreen.tap(start.x, start.y);
  return waitFor(page, 'the start screen to close', (s) => s.state['screen.start'] === false);
}

test('a phone plays: load, start, hold to run, lift to stop, hide and come back', async () => {
  const { page, log } = await openPage(phone.context, phone.url, { args: '?seed=7' });
  await ready(page);

  // The canvas fills the phone's viewport at its (fractional) pixel ratio.
  const c = await page.evaluate(() => window.ldTest.canvas());
  assert.equal(c.css.width, PHONE.viewport.width);
  assert.equal(c.css.height, PHONE.viewport.height);
  assert.equal(c.width, Math.round(PHONE.viewport.width * PHONE.deviceScaleFactor));
  assert.equal(c.height, Math.round(PHONE.viewport.height * PHONE.deviceScaleFactor));
  let s = await state(page);
  assert.deepEqual(s.screen, [c.width, c.height], 'the game lays its screens out on the canvas size');
  assert.equal(s.state.phase, 'START');
  assert.equal(await page.isVisible('#loading'), false, 'the loading screen is gone');
  await shot(page, '01-loaded');

  await pressStart(page);
  s = await waitFor(page, 'the touch hint at the start line', (st) => st.state['screen.touchHint'] === true);
  await shot(page, '02-started');
  const atLine = mainRunner(s).position;

  // Touch and hold still: the runner keeps moving along the route (toward decreasing x).
  const f = await finger(page);
  await f.down(c.css.width / 2, c.css.height * 0.6);
  await page.waitForTimeout(1200);
  s = await state(page);
  assert.equal(s.state.phase, 'PLAY', 'the first touch starts the race');
  assert.equal(mainRunner(s).state, 'WALK');
  const held = mainRunner(s).position;
  assert.ok(held[0] < atLine[0] - 0.5, `the runner moved from x=${atLine[0]} to x=${held[0]}`);
  await shot(page, '03-holding');

  // Lift: it stops and stays put.
  await f.up();
  s = await waitFor(page, 'the runner to stop', (st) => mainRunner(st).state === 'IDLE');
  const stopped = mainRunner(s).position;
  await page.waitForTimeout(500);
  s = await state(page);
  assert.deepEqual(mainRunner(s).position, stopped, 'a lifted finger leaves the runner where it stopped');
  await shot(page, '04-lifted');

  // Hidden page: the game and its timers stop; back again, they go on without a jump.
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
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => false });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  const back = await waitFor(page, 'frames after showing the page', (st) => st.frame > stillHidden.frame + 5);
  assert.equal(back.paused, false);
  const gained = back.time - before.time;
  assert.ok(gained < 1.0, `the game clock went on by ${gained.toFixed(3)} s, not by the 1.5 s hidden`);

  // A finger that keeps moving runs on until the race ends: the level is won, or a guard
  // catches the runner and the lost screen's retry builds the level again.
  const x0 = c.css.width / 2, y0 = c.css.height * 0.6;
  await f.down(x0, y0);
  let ended;
  for (let i = 0; ; i++) {
    await f.move(x0 + (i % 2 ? 4 : -4), y0);
    await page.waitForTimeout(100);
    const st = await state(page);
    if (st.state.phase === 'END' || st.state['screen.lost'] === true || mainRunner(st).caught) {
      ended = st;
      break;
    }
    assert.ok(i < 600, `the race ends within a minute; ${JSON.stringify(mainRunner(st))}`);
  }
  await f.up();
  if (ended.state.phase === 'END') {
    await waitFor(page, 'the win screen', (st) => st.state['screen.win'] === true, 30000);
    await shot(page, '05-won');
  } else {
    await waitFor(page, 'the lost screen', (st) => st.state['screen.lost'] === true, 30000);
    await shot(page, '05-lost');
    const retry = await page.evaluate(() => window.ldTest.widget('RetryButton'));
    assert.ok(retry, 'the lost screen offers a retry');
    await page.touchscreen.tap(retry.x, retry.y);
    const again = await waitFor(page, 'the level built again', (st) => st.state['screen.lost'] === false && !mainRunner(st).caught);
    assert.equal(mainRunner(again).position[0], 0, 'the runner is back at the start');
    await shot(page, '05-retried');
  }

  // Analytics lines reach the console and local storage.
  const stored = await page.evaluate(() => localStorage.getItem('lockdown-dash/analytics.jsonl'));
  assert.match(stored || '', /"category":"session_start"/);
  assert.ok(log.lines.some((l) => l.includes('analytics {')), 'analytics lines are on the console');
  assert.deepEqual(log.errors, []);
  await page.close();
});

test('a resize or a rotation keeps the canvas sharp, letterboxed to portrait', async () => {
  const { page, log } = await openPage(phone.context, phone.url);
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
  await shot(page, '06-landscape');
  assert.deepEqual(log.errors, []);
  await page.close();
});

test('the page never scrolls, zooms, selects or opens a long-press menu', async () => {
  const { page, log } = await openPage(phone.context, phone.url);
  await ready(page);
  const styles = await page.evaluate(() => {
    const b = getComputedStyle(document.body);
    const cv = getComputedStyle(document.getElementById('canvas'));
    return { body: b.touchAction, canvas: cv.touchAction, select: b.userSelect, overscroll: b.overscrollBehaviorY };
  });
  assert.deepEqual(styles, { body: 'none', canvas: 'none', select: 'none', overscroll: 'none' });
  const prevented = await page.evaluate(() => {
    const ev = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
    document.getElementById('canvas').dispatchEvent(ev);
    return ev.defaultPrevented;
  });
  assert.equal(prevented, true, 'the long-press menu is suppressed');
  const viewport = await page.evaluate(() => document.querySelector('meta[name=viewport]').content);
  assert.match(viewport, /user-scalable=no/);
  assert.deepEqual(log.errors, []);
  await page.close();
});

test('the mouse plays too: a click on the start control starts the level', async () => {
  const desktop = await openPhone({ isMobile: false, hasTouch: false, viewport: { width: 800, height: 900 }, deviceScaleFactor: 1 });
  try {
    const { page, log } = await openPage(desktop.context, desktop.url);
    await ready(page);
    const start = await page.evaluate(() => window.ldTest.widget('StartButton'));
    await page.mouse.click(start.x, start.y);
    await waitFor(page, 'the start screen to close', (st) => st.state['screen.start'] === false);
    assert.deepEqual(log.errors, []);
  } finally {
    await desktop.close();
  }
});

test('a browser that refuses storage still plays, with one console warning', async () => {
  const { page, log } = await openPage(phone.context, phone.url, {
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
  await pressStart(page);
  await waitFor(page, 'the touch hint at the start line', (st) => st.state['screen.touchHint'] === true);
  const storageWarnings = log.warnings.filter((w) => w.startsWith('storage:'));
  assert.equal(storageWarnings.length, 1, storageWarnings.join('\n'));
  assert.deepEqual(log.errors, []);
  await page.close();
});

test('a damaged stored value plays from the defaults and is kept aside', async () => {
  const damaged = '{"NowLevel": 3, "NowMoney": "lots"';
  const { page, log } = await openPage(phone.context, phone.url, {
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
  await page.close();
});

test('a browser without WebGL2 gets a clear message instead of the game', async () => {
  const { page, log } = await openPage(phone.context, phone.url, {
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
  await shot(page, '07-no-webgl2');
  assert.deepEqual(log.errors, []);
  await page.close();
});

test('the loading screen shows the download progress', async () => {
  const { page } = await openPage(phone.context, 'about:blank');
  const cdp = await page.context().newCDPSession(page);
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
  await page.goto(phone.url);
  await ready(page);
  const seen = await page.evaluate(() => window.ldProgress);
  assert.ok(seen.some((v) => v > 0 && v < 100), `intermediate progress shown: ${seen.join(',')}`);
  assert.equal(seen[seen.length - 1], 100);
  await page.close();
});
