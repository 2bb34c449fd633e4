// Shared by the browser test and the size check: the web build served on a loopback port and
// Debian's Chromium driven by playwright-core, with a fresh profile, on a phone-sized viewport.
import { accessSync, constants } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { startServer } from '../tools/serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
export const WEB_DIR = path.resolve(process.env.LD_WEB_DIR || path.join(here, '../../build/web'));

// A phone in portrait: CSS pixels and a fractional device pixel ratio, as many phones have.
export const PHONE = { viewport: { width: 393, height: 851 }, deviceScaleFactor: 2.75 };

export function findChromium() {
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const file = path.join(dir || '.', name);
      try {
        accessSync(file, constants.X_OK);
        return file;
      } catch {
        // not here
      }
    }
  }
  throw new Error('chromium is not on PATH (scripts/install-deps installs it)');
}

const CHROMIUM_ARGS = [
  '--no-sandbox',
  '--use-angle=swiftshader',
  '--enable-unsafe-swiftshader',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--no-first-run',
  '--disable-quic',
];

// A phone-like browser context: touch, a mobile viewport and a fractional pixel ratio unless
// the options say otherwise.
function contextOptions(options) {
  return {
    viewport: options.viewport || PHONE.viewport,
    deviceScaleFactor: options.deviceScaleFactor || PHONE.deviceScaleFactor,
    isMobile: options.isMobile !== false,
    hasTouch: options.hasTouch !== false,
  };
}

// Starts the server and the browser (a fresh profile of its own). `newContext()` gives a context
// with storage and cache of its own, so tests do not see each other's prefs; `close()` ends the
// browser and the server.
export async function openBrowser() {
  const server = await startServer({ root: WEB_DIR, host: '127.0.0.1', port: 0 });
  let browser;
  try {
    browser = await chromium.launch({ executablePath: findChromium(), headless: true, args: CHROMIUM_ARGS });
  } catch (e) {
    await new Promise((r) => server.close(r));
    throw e;
  }
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    newContext: (options = {}) => browser.newContext(contextOptions(options)),
    async close() {
      await browser.close();
      await new Promise((r) => server.close(r));
    },
  };
}
