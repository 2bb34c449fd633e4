// Shared by the browser test and the size check: the web build served on a loopback port and
// Debian's Chromium driven by playwright-core with a fresh profile on a phone-sized viewport.
import { mkdtempSync, rmSync, accessSync, constants } from 'node:fs';
import os from 'node:os';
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

// Starts the server and the browser; `close()` ends both and removes the profile.
export async function openPhone(options = {}) {
  const server = await startServer({ root: WEB_DIR, host: '127.0.0.1', port: 0 });
  const profile = mkdtempSync(path.join(os.tmpdir(), 'lockdown-chromium-'));
  let context;
  try {
    context = await chromium.launchPersistentContext(profile, {
      executablePath: findChromium(),
      headless: true,
      args: CHROMIUM_ARGS,
      viewport: options.viewport || PHONE.viewport,
      deviceScaleFactor: options.deviceScaleFactor || PHONE.deviceScaleFactor,
      isMobile: options.isMobile !== false,
      hasTouch: options.hasTouch !== false,
    });
  } catch (e) {
    server.close();
    rmSync(profile, { recursive: true, force: true });
    throw e;
  }
  const url = `http://127.0.0.1:${server.address().port}/`;
  return {
    context,
    url,
    async close() {
      await context.close();
      await new Promise((r) => server.close(r));
      rmSync(profile, { recursive: true, force: true });
    },
  };
}
