// Shared pieces of the browser tests: the page's server, Debian's Chromium driven by puppeteer-core
// (never a downloaded browser), a fresh profile per browser, the page's console, the game's probe and
// screenshots as pixels.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import url from 'node:url';
import zlib from 'node:zlib';

import puppeteer from 'puppeteer-core';

import {startServer} from '../../web/serve.mjs';

const here = path.dirname(url.fileURLToPath(import.meta.url));
export const pageRoot = process.env.QUORVEL_WEB_PAGE || path.join(here, '..', '..', 'build', 'web', 'page');
const chromium = process.env.QUORVEL_CHROMIUM || '/usr/bin/chromium';
const firefox = process.env.QUORVEL_FIREFOX || '/usr/bin/firefox-esr';
// The browser engine the tests drive: Debian's Chromium (over the DevTools protocol) or Debian's Firefox
// ESR (over WebDriver BiDi; it needs a display for WebGL 2, so scripts/test --web runs it under Xvfb).
export const engine = process.env.QUORVEL_BROWSER === 'firefox' ? 'firefox' : 'chromium';
// For a check one engine cannot make: the reason the test is skipped in the other, or false.
export const onlyIn = (wanted, why) => (engine === wanted ? false : `${engine} cannot ${why}`);

// A phone in portrait: 360 × 640 CSS pixels at a device pixel ratio of 2, with touch.
export const phone = {width: 360, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true};
// A current phone as its browser reports itself: 412 × 915 at 2.625, touch, a mobile user agent.
export const modernPhone = {width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true};
export const mobileAgent =
    'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0.0.0 Mobile Safari/537.36';

export async function serve(routes = {}, root = pageRoot) {
  const server = await startServer({root, routes});
  return {server, base: `http://127.0.0.1:${server.address().port}/`};
}

// One browser with its own new profile (so its IndexedDB starts empty); pages of it share that
// profile, as reloads of one tab do. `noWebGL` starts one whose pages get no WebGL at all.
export async function launch({noWebGL = false} = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), `quorvel-${engine}-`));
  const browser = engine === 'firefox'
    ? await puppeteer.launch({
        browser: 'firefox',
        executablePath: firefox,
        // Headless Firefox offers no WebGL 2 context; with a window (under Xvfb) it gets one on llvmpipe.
        headless: false,
        userDataDir: profile,
        defaultViewport: phone,
        extraPrefsFirefox: {
          'dom.w3c_touch_events.enabled': 1,
          // Sound allowed without a gesture, so the browser's autoplay rule never decides a test; the game
          // still opens it only at the first touch.
          'media.autoplay.default': 0,
          'webgl.disabled': noWebGL,
          'webgl.force-enabled': !noWebGL,
        },
      })
    : await puppeteer.launch({
        executablePath: chromium,
        headless: true,
        userDataDir: profile,
        defaultViewport: phone,
        // As root Chromium needs --no-sandbox. WebGL 2 runs on the software rasterizer of a machine with
        // no GPU.
        args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio',
               '--autoplay-policy=user-gesture-required', '--no-first-run', '--no-default-browser-check',
               ...(noWebGL ? ['--disable-3d-apis'] : [])],
      });
  return {
    browser,
    async close() {
      await browser.close();
      fs.rmSync(profile, {recursive: true, force: true});
    },
  };
}

// Opens the game in a page and records its console; `errors` are console errors and uncaught
// exceptions, `lines` everything the game printed.
export async function openGame(browser, address, {before} = {}) {
  const page = await browser.newPage();
  if (before) await before(page);
  const log = {errors: [], lines: []};
  page.on('console', (m) => {
    const text = m.text();
    log.lines.push(text);
    // Chromium's own note when it sends a touch as uncancelable because the page was busy (a loaded
    // machine); the game's handler asked to keep the touch, which is what a page should ask.
    if (m.type() === 'error' && !/^Ignored attempt to cancel a touch\w+ event with cancelable=false/.test(text))
      log.errors.push(text);
  });
  page.on('pageerror', (e) => log.errors.push('uncaught: ' + e.message));
  page.on('requestfailed', (r) => log.errors.push('request failed: ' + r.url()));
  await page.goto(address, {waitUntil: 'load'});
  return {page, log};
}

export async function probe(page) {
  const text = await page.evaluate(() =>
    window.Module && Module.calledRun ? Module.ccall('quorvel_probe', 'string', [], []) : '');
  return text ? JSON.parse(text) : null;
}

// Polls the probe until `predicate` holds; the last state goes into the failure's message. A probe costs
// the page a few milliseconds (more when throttled), so a long wait may ask less often (`every` ms).
export async function waitForGame(page, predicate, {timeout = 60000, what = 'the game', every = 100} = {}) {
  const end = Date.now() + timeout;
  let last = null;
  while (Date.now() < end) {
    last = await probe(page);
    if (last && predicate(last)) return last;
    await new Promise((r) => setTimeout(r, every));
  }
  throw new Error(`timed out waiting for ${what}; last state: ${JSON.stringify(last)}`);
}

// Polls a function of the page until it returns something other than undefined. (One long
// waitForFunction would run into the driver's own time limit for a call on a slow machine.)
export async function waitForPage(page, fn, {timeout = 30000, what = 'the page'} = {}) {
  const end = Date.now() + timeout;
  while (Date.now() < end) {
    const value = await page.evaluate(fn);
    if (value !== undefined && value !== null) return value;
    await new Promise((r) => setTimeout(r, 200));
  }
  throw new Error(`timed out waiting for ${what}`);
}

// Waits until the page's console has printed a line that `predicate` holds for; the lines so far go
// into the failure's message.
export async function waitForLine(log, predicate, {timeout = 30000, what = 'a line'} = {}) {
  const end = Date.now() + timeout;
  while (Date.now() < end) {
    const line = log.lines.find(predicate);
    if (line !== undefined) return line;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`timed out waiting for ${what}; the page printed:\n${log.lines.join('\n')}`);
}

export async function waitForFirstFrame(page, timeout = 60000) {
  return waitForPage(page, () => window.quorvelFirstFrameMs, {timeout, what: 'the first frame'});
}

// Resolves once the data folder's last changes are in IndexedDB.
export async function dataWritten(page) {
  await page.evaluate(() => Module.quorvelData.whenWritten());
}

// --- Screenshots as pixels -------------------------------------------------------------------------

// Decodes the 8-bit RGB(A), non-interlaced PNGs Chromium writes.
export function decodePng(buffer) {
  let offset = 8;
  let width = 0, height = 0, channels = 0;
  const data = [];
  while (offset < buffer.length) {
    const length = buffer.readUInt32BE(offset);
    const type = buffer.toString('ascii', offset + 4, offset + 8);
    const body = buffer.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const depth = body[8], colour = body[9], interlace = body[12];
      if (depth !== 8 || interlace !== 0 || (colour !== 2 && colour !== 6)) throw new Error('unexpected PNG kind');
      channels = colour === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      data.push(body);
    }
    offset += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const rgb = new Uint8Array(width * height * 3);
  let prev = new Uint8Array(stride), row = new Uint8Array(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? row[i - channels] : 0, b = prev[i], c = i >= channels ? prev[i - channels] : 0;
      let v = line[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      row[i] = v & 255;
    }
    for (let x = 0; x < width; ++x)
      for (let k = 0; k < 3; ++k) rgb[(y * width + x) * 3 + k] = row[x * channels + k];
    [prev, row] = [row, prev];
  }
  return {width, height, rgb};
}

export async function screenshot(page) {
  return decodePng(await page.screenshot({type: 'png'}));
}

// Calls fn(x, y, [r, g, b]) for the pixels of a region given in fractions of the picture.
export function eachPixel(image, x0, y0, x1, y1, fn) {
  const xa = Math.floor(x0 * image.width), xb = Math.floor(x1 * image.width);
  const ya = Math.floor(y0 * image.height), yb = Math.floor(y1 * image.height);
  for (let y = ya; y < yb; ++y)
    for (let x = xa; x < xb; ++x) {
      const i = (y * image.width + x) * 3;
      fn(x, y, [image.rgb[i], image.rgb[i + 1], image.rgb[i + 2]]);
    }
}

// --- IndexedDB as emscripten's IDBFS keeps it --------------------------------------------------------

// Writes `bytes` as the data folder's file `name` straight into IndexedDB, as a damaged disk would
// leave it; the page must not be running the game meanwhile.
export async function writeStoredFile(page, name, bytes) {
  await page.evaluate(async (name, bytes) => {
    const db = await new Promise((resolve, reject) => {
      const open = indexedDB.open('/data');
      open.onsuccess = () => resolve(open.result);
      open.onerror = () => reject(open.error);
    });
    await new Promise((resolve, reject) => {
      const tx = db.transaction(['FILE_DATA'], 'readwrite');
      tx.objectStore('FILE_DATA').put(
          {timestamp: new Date(), mode: 0o100644, contents: new Uint8Array(bytes)}, '/data/quorvel/' + name);
      tx.oncomplete = resolve;
      tx.onerror = () => reject(tx.error);
    });
    db.close();
  }, name, Array.from(bytes));
}

export async function readStoredFile(page, name) {
  const bytes = await page.evaluate(async (name) => {
    const db = await new Promise((resolve, reject) => {
      const open = indexedDB.open('/data');
      open.onsuccess = () => resolve(open.result);
      open.onerror = () => reject(open.error);
    });
    const entry = await new Promise((resolve, reject) => {
      const get = db.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA').get('/data/quorvel/' + name);
      get.onsuccess = () => resolve(get.result);
      get.onerror = () => reject(get.error);
    });
    db.close();
    return entry && entry.contents ? Array.from(entry.contents) : null;
  }, name);
  return bytes ? Buffer.from(bytes) : null;
}

// --- The device's services, stubbed in the page so a test sees what the game asked of them -----------

// navigator.vibrate and navigator.wakeLock record their calls in window.quorvelDevice.
export async function stubDevice(page) {
  await page.evaluateOnNewDocument(() => {
    const device = {vibrations: [], wake: {requests: 0, releases: 0, held: false}};
    window.quorvelDevice = device;
    Object.defineProperty(navigator, 'vibrate', {
      configurable: true,
      value: (pattern) => {
        device.vibrations.push(Array.isArray(pattern) ? pattern : [pattern]);
        return true;
      },
    });
    Object.defineProperty(navigator, 'wakeLock', {
      configurable: true,
      value: {
        request: async (type) => {
          const sentinel = new EventTarget();
          sentinel.type = type;
          sentinel.released = false;
          sentinel.release = async () => {
            if (sentinel.released) return;
            sentinel.released = true;
            device.wake.held = false;
            ++device.wake.releases;
            sentinel.dispatchEvent(new Event('release'));
          };
          ++device.wake.requests;
          device.wake.held = true;
          return sentinel;
        },
      },
    });
  });
}

// Waits until the game has drawn `count` more frames. The game reads a finger once a frame, so on a slow
// machine a gesture timed in milliseconds alone folds its press and first moves into one frame.
async function framesPass(page, count) {
  const start = (await probe(page)).frame;
  await waitForGame(page, (s) => s.frame >= start + count, {timeout: 30000, what: `${count} more frames`, every: 10});
}

// A person's drag of the move the game's adviser suggests: pressed until the object is in the hand, carried
// over the box a frame at a time, held there, let go. A press that lifts nothing fails the test.
export async function dragSuggestedMove(page, state) {
  const [x0, y0] = state.move.pick, [x1, y1] = state.move.drop;
  const pause = (ms) => new Promise((r) => setTimeout(r, ms));
  await page.touchscreen.touchStart(x0, y0);
  await pause(150);
  await waitForGame(page, (s) => s.carrying, {timeout: 15000, what: `the object pressed at ${x0},${y0} to lift`, every: 20});
  const steps = 8;
  for (let i = 1; i <= steps; ++i) {
    await page.touchscreen.touchMove(x0 + ((x1 - x0) * i) / steps, y0 + ((y1 - y0) * i) / steps);
    await pause(25);
    await framesPass(page, 1);
  }
  await pause(800);
  await framesPass(page, 3);
  await page.touchscreen.touchEnd();
}
