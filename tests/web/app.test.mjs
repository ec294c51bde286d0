// The page as a phone's app: Chromium judges it installable, its first paint is the game's loading
// screen, after one visit it starts and plays offline, a new build waits for the next start, level 1
// plays by touch with the phone vibrating and the screen kept awake, and a browser without WebGL 2 is
// told so in its own language.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';
import url from 'node:url';

import {
  dataWritten, dragSuggestedMove, eachPixel, engine, launch, onlyIn, mobileAgent, modernPhone, openGame, pageRoot, screenshot,
  serve, stubDevice, waitForFirstFrame, waitForGame, waitForPage,
} from './support.mjs';

const here = path.dirname(url.fileURLToPath(import.meta.url));
const stamp = path.join(here, '..', '..', 'web', 'tools', 'stamp-page.mjs');
const templates = path.join(here, '..', '..', 'web', 'page');

let chrome;

before(async () => {
  chrome = await launch();
});

after(async () => {
  await chrome?.close();
});

async function asPhone(page) {
  await page.setViewport(modernPhone);
  // Firefox's driver keeps its own user agent.
  if (engine === 'chromium') await page.setUserAgent(mobileAgent);
}

// Resolves once this page's service worker has taken the build into its cache and controls the page.
async function cachedAndControlled(page) {
  await waitForPage(page, async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    return registration && registration.active && !registration.installing && navigator.serviceWorker.controller
      ? true : undefined;
  }, {timeout: 120000, what: 'the service worker to cache the build and control the page'});
}

// A copy of the built page that a test may change and serve as a new build.
function pageCopy() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quorvel-page-'));
  fs.cpSync(pageRoot, dir, {recursive: true});
  return dir;
}

function stopServing(server) {
  server.closeAllConnections();
  return new Promise((resolve) => server.close(resolve));
}

test('the manifest is valid and Chromium judges the page installable',
     {skip: onlyIn('chromium', 'be asked whether a page is installable (a DevTools query)')}, async () => {
  const {server, base} = await serve();
  const {page, log} = await openGame(chrome.browser, base, {before: asPhone});
  await waitForFirstFrame(page);
  await cachedAndControlled(page);
  const cdp = await page.createCDPSession();
  const manifest = await cdp.send('Page.getAppManifest');
  assert.deepEqual(manifest.errors, [], JSON.stringify(manifest.errors));
  const data = JSON.parse(manifest.data);
  assert.equal(data.display, 'fullscreen');
  assert.equal(data.orientation, 'portrait');
  assert.deepEqual(data.icons.map((i) => i.sizes), ['192x192', '512x512']);
  const {installabilityErrors} = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, [], JSON.stringify(installabilityErrors));
  assert.deepEqual(log.errors, []);
  await page.close();
  await stopServing(server);
});

test('the first paint is the game\'s loading screen: its sky, its name and its bar', async () => {
  const {server, base} = await serve();
  const {page, log} = await openGame(chrome.browser, base, {
    before: async (p) => {
      await asPhone(p);
      // The game's code never arrives: what shows is the page's own first paint.
      await p.setRequestInterception(true);
      p.on('request', (r) => (/quorvel\.js/.test(r.url()) ? r.abort() : r.continue()));
    },
  });
  await page.evaluate(() => document.fonts.ready);
  const im = await screenshot(page);
  if (process.env.QUORVEL_WEB_SHOTS) fs.writeFileSync(path.join(process.env.QUORVEL_WEB_SHOTS, 'first-paint.png'),
                                                      await page.screenshot({type: 'png'}));
  assert.ok(Math.abs(im.width - 412 * 2.625) <= 1, `width ${im.width}`);
  const near = ([r, g, b], [R, G, B], by = 12) => Math.abs(r - R) <= by && Math.abs(g - G) <= by && Math.abs(b - B) <= by;
  const at = (fx, fy) => {
    let c;
    eachPixel(im, fx, fy, fx + 1 / im.width, fy + 1 / im.height, (x, y, rgb) => { c = rgb; });
    return c;
  };
  // The sky runs from (0.45, 0.72, 0.98) at the top to (1, 0.82, 0.72) at the bottom, as the game's.
  assert.ok(near(at(0.5, 0.002), [115, 184, 250]), `top ${at(0.5, 0.002)}`);
  assert.ok(near(at(0.5, 0.998), [255, 209, 184]), `bottom ${at(0.5, 0.998)}`);
  // The name in white with its dark rim, in the middle of the upper half.
  let white = 0, rim = 0;
  eachPixel(im, 0.1, 0.3, 0.9, 0.42, (x, y, [r, g, b]) => {
    white += r > 245 && g > 245 && b > 245;
    rim += r < 90 && g < 70 && b < 100;
  });
  assert.ok(white > 20000 && rim > 8000, `white ${white}, rim ${rim}`);
  // The bar's dark track 520 canvas units below the middle: 0.5 + 520 / 1080 × (412 / 915) of the height.
  const barY = 0.5 + (520 / 1080) * (412 / 915);
  const track = at(0.6, barY);
  assert.ok(track[0] < 120 && track[2] < 130 && track[1] < 100, `track ${track}`);
  assert.ok(!log.errors.some((e) => !/quorvel\.js|ERR_FAILED/.test(e)), log.errors.join('\n'));
  await page.close();
  await stopServing(server);
});

test('after one visit the game starts offline from its cache, at the level its save holds', {timeout: 900000},
     async () => {
  const {server, base} = await serve();
  const {page, log} = await openGame(chrome.browser, base + '?autoplay=1&seed=1&levels=1', {before: asPhone});
  await waitForFirstFrame(page);
  const status = await waitForPage(page, () => window.quorvelEnded, {timeout: 600000, what: 'the bot\'s level'});
  assert.equal(status, 0);
  await dataWritten(page);
  await cachedAndControlled(page);

  // The second load: controlled by the worker from its first request on.
  await page.goto(base, {waitUntil: 'load'});
  assert.ok(await page.evaluate(() => !!navigator.serviceWorker.controller), 'the second load is the worker\'s');
  await waitForFirstFrame(page);
  await waitForGame(page, (s) => s.startPanel && !s.gameStarted && s.level === 2, {what: 'the start panel of level 2'});

  // No network at all: the server is gone and the browser is offline.
  await stopServing(server);
  if (engine === 'chromium') await page.setOfflineMode(true);
  log.errors.length = 0;
  await page.reload({waitUntil: 'load'});
  await waitForFirstFrame(page);
  const state = await waitForGame(page, (s) => s.startPanel && !s.gameStarted && s.level === 2,
                                  {what: 'the start panel of level 2, offline'});
  assert.ok(state.texts.includes('Level 2'), JSON.stringify(state.texts));
  assert.deepEqual(log.errors, []);
  if (engine === 'chromium') await page.setOfflineMode(false);
  await page.close();
});

test('a new build is fetched in the background and takes over at the next start, not before', async () => {
  const root = pageCopy();
  const {server, base} = await serve({}, root);
  try {
    const {page, log} = await openGame(chrome.browser, base, {before: asPhone});
    await waitForFirstFrame(page);
    await cachedAndControlled(page);
    const first = await page.evaluate(() => window.quorvelBuild);

    // The server now holds another build: one of its files changed, and the stamp names it anew.
    fs.appendFileSync(path.join(root, 'texts.js'), '// the next build\n');
    execFileSync(process.execPath, [stamp, root, templates]);
    await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
    const second = await waitForPage(page, async () => {
      const names = await caches.keys();
      const registration = await navigator.serviceWorker.getRegistration();
      const fresh = names.find((n) => n !== 'quorvel-' + window.quorvelBuild);
      return fresh && !registration.installing && !registration.waiting ? fresh.replace('quorvel-', '') : undefined;
    }, {timeout: 120000, what: 'the new build in its own cache'});
    assert.notEqual(second, first);

    // The running tab stays on its build: its files are still the first build's.
    assert.equal(await page.evaluate(() => window.quorvelBuild), first);
    const old = await page.evaluate(async (b) => (await fetch('texts.js?build=' + b)).text(), first);
    assert.ok(!old.includes('the next build'));
    await waitForGame(page, (s) => s.frame > 0, {what: 'the running game'});

    await page.reload({waitUntil: 'load'});
    await waitForFirstFrame(page);
    assert.equal(await page.evaluate(() => window.quorvelBuild), second);
    const fresh = await page.evaluate(async (b) => (await fetch('texts.js?build=' + b)).text(), second);
    assert.ok(fresh.includes('the next build'));
    assert.deepEqual(log.errors, []);
    await page.close();
  } finally {
    await stopServing(server);
    fs.rmSync(root, {recursive: true, force: true});
  }
});

test('level 1 by touch on a phone: each object into its box vibrates, the screen stays awake until the menu',
     {timeout: 600000}, async () => {
  const {server, base} = await serve();
  const {page, log} = await openGame(chrome.browser, base, {
    before: async (p) => {
      await asPhone(p);
      await stubDevice(p);
    },
  });
  // A failure must still close the page and the server, or the test file never ends.
  try {
    await waitForFirstFrame(page);
    let state = await waitForGame(page, (s) => s.gameStarted && s.move, {what: 'level 1 with a move'});
    const device = () => page.evaluate(() => window.quorvelDevice);
    assert.equal((await device()).wake.held, true, 'a level keeps the screen awake');

    // Every suggested move is played as a person would; a drag that does not land fails the test.
    while (state.gameStarted && state.move && !state.windowOpen) {
      const placed = state.placed;
      await dragSuggestedMove(page, state);
      state = await waitForGame(page, (s) => s.placed > placed || !s.gameStarted || s.windowOpen,
                                {timeout: 8000, what: `the object dragged from ${state.move.pick} to count`});
      state = await waitForGame(page, (s) => s.move || !s.gameStarted || s.windowOpen || s.boxes.length === 0,
                                {what: 'the next move or the level\'s end'});
    }
    // A box takes each object with the "success" pulse: 20 ms and 40 ms, one 60 ms vibration here.
    const pulses = (await device()).vibrations.filter((p) => p.length === 1 && p[0] === 60).length;
    assert.ok(pulses >= 6, `${pulses} box pulses for level 1's 6 objects`);

    // Collected, level 2 follows at once; its pause panel's Home button leads to the menu.
    const tap = async (name) => {
      const shown = await waitForGame(page, (s) => s.buttons[name], {timeout: 60000, what: `the ${name}`});
      await page.touchscreen.tap(...shown.buttons[name]);
    };
    await tap('CollectButton');
    await waitForGame(page, (s) => s.gameStarted && s.level === 2, {timeout: 60000, what: 'level 2'});
    assert.equal((await device()).wake.held, true, 'the next level keeps the screen awake');
    await tap('PauseBtn');
    await tap('HomeButton');
    await waitForGame(page, (s) => s.startPanel && !s.gameStarted, {timeout: 60000, what: 'the menu'});
    const wake = (await device()).wake;
    assert.equal(wake.held, false, 'the menu lets the screen sleep');
    assert.ok(wake.releases >= 1);
    assert.deepEqual(log.errors, []);
  } finally {
    await page.close();
    await stopServing(server);
  }
});

test('a browser without WebGL 2 is told so, centred, in its own language', async () => {
  const bare = await launch({noWebGL: true});
  const {server, base} = await serve();
  try {
    const {page} = await openGame(bare.browser, base, {
      before: async (p) => {
        await asPhone(p);
        await p.evaluateOnNewDocument(() => {
          Object.defineProperty(navigator, 'languages', {value: ['zh-CN', 'en']});
        });
      },
    });
    await waitForPage(page, () => window.quorvelEnded, {what: 'the page to give up'});
    const shown = await page.evaluate(() => {
      const status = document.querySelector('#loading .status');
      const r = status.getBoundingClientRect();
      return {failed: document.getElementById('loading').classList.contains('failed'), text: status.textContent,
              mid: [(r.left + r.right) / 2, (r.top + r.bottom) / 2], lang: document.documentElement.lang};
    });
    assert.ok(shown.failed);
    assert.match(shown.text, /WebGL 2/);
    assert.match(shown.text, /浏览器/);
    assert.equal(shown.lang, 'zh-Hans');
    assert.ok(Math.abs(shown.mid[0] - 412 / 2) < 2, `centred across: ${shown.mid}`);
    assert.ok(Math.abs(shown.mid[1] - 915 / 2) < 10, `centred down: ${shown.mid}`);
    await page.close();
  } finally {
    await bare.close();
    await stopServing(server);
  }
});
