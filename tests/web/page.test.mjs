// The page in a real browser: it loads without a console error, draws the start of level 1, and a
// finger (puppeteer's touchscreen) carries an object into its box.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {after, before, test} from 'node:test';
import zlib from 'node:zlib';

import {
  dragSuggestedMove, eachPixel, engine, launch, openGame, pageRoot, screenshot, serve, waitForFirstFrame,
  waitForGame,
} from './support.mjs';

let server, base, chrome;

before(async () => {
  ({server, base} = await serve());
  chrome = await launch();
});

after(async () => {
  await chrome?.close();
  server?.close();
});

test('the download stays small: wasm, data and script compressed', () => {
  let total = 0;
  const sizes = {};
  for (const name of ['quorvel.wasm', 'quorvel.data', 'quorvel.js', 'index.html', 'page.js']) {
    const bytes = fs.readFileSync(path.join(pageRoot, name));
    sizes[name] = zlib.gzipSync(bytes, {level: 6}).length;
    total += sizes[name];
  }
  console.log(`download (gzip): ${(total / 1e6).toFixed(2)} MB`, JSON.stringify(sizes));
  assert.ok(total < 20e6, `the page downloads ${total} bytes`);
});

test('the page loads, draws level 1 with its play area and boxes, and logs no error', async () => {
  const {page, log} = await openGame(chrome.browser, base);
  const firstFrame = await waitForFirstFrame(page);
  console.log(`first frame after ${firstFrame.toFixed(0)} ms`);
  // The boxes slide in and open once the level has started; the picture waits until they stand still.
  await waitForGame(page, (s) => s.gameStarted && s.boxes.length > 0 && s.move && s.boxes.every((b) => !b.moving),
                    {what: 'level 1 with its boxes open and in place'});
  const im = await screenshot(page);
  assert.equal(im.width, 720);  // the canvas at the device's pixel ratio fills the page
  assert.equal(im.height, 1280);

  const colours = new Set();
  eachPixel(im, 0, 0, 1, 1, (x, y, [r, g, b]) => colours.add((r >> 2) << 12 | (g >> 2) << 6 | (b >> 2)));
  assert.ok(colours.size > 500, `only ${colours.size} colours: a blank or flat picture`);

  // The play area: one floor colour fills much of the middle of the screen.
  const counts = new Map();
  let all = 0;
  eachPixel(im, 0.2, 0.35, 0.8, 0.9, (x, y, [r, g, b]) => {
    const key = (r >> 4) << 8 | (g >> 4) << 4 | (b >> 4);
    counts.set(key, (counts.get(key) || 0) + 1);
    ++all;
  });
  const floorShare = Math.max(...counts.values()) / all;
  assert.ok(floorShare > 0.35, `the floor covers ${floorShare} of the middle`);

  // The row of boxes beyond the far edge: warm box colours and white cards above the play area.
  let boxPixels = 0, cardPixels = 0;
  eachPixel(im, 0.1, 0.2, 0.9, 0.42, (x, y, [r, g, b]) => {
    boxPixels += r > b + 90 && g > b + 40;
    cardPixels += r > 215 && g > 215 && b > 215;
  });
  // (The desktop's window test asks 1500 of each at 540 × 960; this picture has 1.78 times the pixels.)
  assert.ok(boxPixels > 2500, `box pixels ${boxPixels}`);
  assert.ok(cardPixels > 2500, `card pixels ${cardPixels}`);

  assert.deepEqual(log.errors, []);
  await page.close();
});

test('a finger drags an object into its box and the box counts it', async () => {
  const {page, log} = await openGame(chrome.browser, base);
  await waitForFirstFrame(page);
  let state = await waitForGame(page, (s) => s.gameStarted && s.move, {what: 'an object that fits an open box'});
  const before = state.placed;
  // Browsers start sound only within a gesture: none before the first touch, running after it.
  assert.equal(state.sound, 'none');
  // One slow drag like a finger's, held over the box, then let go; a drag that does not land fails.
  state = await waitForGame(page, (s) => s.move, {what: 'a move'});
  await dragSuggestedMove(page, state);
  state = await waitForGame(page, (s) => s.placed > before, {timeout: 8000, what: 'the box to count the object'});
  assert.ok(state.placed > before, `placed ${state.placed}, was ${before}`);
  // Firefox on a machine with no sound output keeps every audio context suspended: there the check is that
  // the first touch opened the game's sound at all.
  if (engine === 'firefox') assert.notEqual(state.sound, 'none');
  else assert.equal(state.sound, 'running');
  assert.deepEqual(log.errors, []);
  await page.close();
});
