// Saves in IndexedDB across reloads of one browser profile: the bot's two levels persist, the start
// panel then shows level 3 (in English and in Simplified Chinese, drawn with Chinese glyphs), and a
// damaged save is met with the backup, as on the desktop.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import {
  dataWritten, eachPixel, launch, openGame, readStoredFile, screenshot, serve, waitForFirstFrame, waitForGame,
  waitForPage, writeStoredFile,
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

const startPanel = (level) => (s) => s.startPanel && !s.gameStarted && s.level === level;

// The white pixels inside the start button (the biggest green patch), as the desktop's window test.
function buttonText(im) {
  let x0 = im.width, y0 = im.height, x1 = 0, y1 = 0, button = 0;
  eachPixel(im, 0, 0.5, 1, 1, (x, y, [r, g, b]) => {
    if (g > r + 60 && g > b + 60) {
      ++button;
      x0 = Math.min(x0, x), y0 = Math.min(y0, y), x1 = Math.max(x1, x), y1 = Math.max(y1, y);
    }
  });
  const mask = new Set();
  eachPixel(im, 0, 0, 1, 1, (x, y, [r, g, b]) => {
    if (x >= x0 && x <= x1 && y >= y0 && y <= y1 && r > 215 && g > 215 && b > 215) mask.add(y * im.width + x);
  });
  return {button, mask};
}

test('the bot finishes levels 1 and 2, and after a reload the start panel shows level 3', {timeout: 900000}, async () => {
  const {page, log} = await openGame(chrome.browser, base + '?autoplay=1&seed=1&levels=2');
  await waitForFirstFrame(page);
  // About a minute and a half of play; a slow machine with two cores may need several times that.
  const status = await waitForPage(page, () => window.quorvelEnded, {timeout: 600000, what: 'the bot\'s two levels'});
  assert.equal(status, 0);
  const reports = log.lines.filter((l) => /^\w+ level \d+ objects/.test(l));
  assert.equal(reports.length, 2, reports.join('\n'));
  assert.match(reports[0], /^\w+ level 1 /);
  assert.match(reports[1], /^\w+ level 2 /);
  await dataWritten(page);
  assert.deepEqual(log.errors, []);

  await page.goto(base, {waitUntil: 'load'});
  await waitForFirstFrame(page);
  const state = await waitForGame(page, startPanel(3), {what: 'the start panel of level 3'});
  assert.ok(state.texts.includes('Level 3'), JSON.stringify(state.texts));
  assert.deepEqual(log.errors, []);
  await page.close();
});

test('the Simplified Chinese start panel draws Chinese glyphs', async () => {
  const shots = {};
  for (const lang of ['zh-CHS', 'en']) {
    const {page, log} = await openGame(chrome.browser, base + '?lang=' + lang);
    await waitForFirstFrame(page);
    // The panel's buttons pop in; the picture waits until none is moving.
    const state = await waitForGame(page, (s) => startPanel(3)(s) && s.movingButtons.length === 0,
                                    {what: 'the start panel with its buttons in place'});
    if (lang === 'zh-CHS') {
      assert.ok(state.texts.includes('第3关'), JSON.stringify(state.texts));
      assert.ok(state.texts.some((t) => /[\u4e00-\u9fff]/.test(t)));
    }
    shots[lang] = await screenshot(page);
    assert.deepEqual(log.errors, []);
    await page.close();
  }
  const zh = buttonText(shots['zh-CHS']), en = buttonText(shots.en);
  for (const [lang, t] of [['zh-CHS', zh], ['en', en]]) {
    assert.ok(t.button > 5000 * 1.78, `${lang}: the start button has ${t.button} pixels`);
    assert.ok(t.mask.size > 150 * 1.78, `${lang}: its words have ${t.mask.size} pixels`);
  }
  let differ = 0;
  for (const p of zh.mask) differ += !en.mask.has(p);
  for (const p of en.mask) differ += !zh.mask.has(p);
  assert.ok(differ > 150 * 1.78, `the Chinese words differ from the English ones in ${differ} pixels`);
});

test('a damaged save in IndexedDB is replaced from the backup, without a crash', async () => {
  // The page stays away from the game while the test damages its file: a blank page of the same origin.
  const page = await chrome.browser.newPage();
  await page.goto(base + 'page.js');
  const good = await readStoredFile(page, 'Quorvel.dat');
  assert.ok(good && good.length > 100, 'the bot left a save');
  const damaged = Buffer.from(good);
  damaged.fill(0xee, 20, 60);
  await writeStoredFile(page, 'Quorvel.dat', damaged);
  await page.close();

  const {page: game, log} = await openGame(chrome.browser, base);
  await waitForFirstFrame(game);
  // Every start copies a main file that loads into the backup: it holds level 3, as the last start read
  // it, and the game goes on from there.
  const state = await waitForGame(game, startPanel(3), {what: 'the game from the backup'});
  assert.ok(log.lines.some((l) => l.includes('========== Exception is : ')), log.lines.join('\n'));
  assert.equal(state.level, 3);
  await dataWritten(game);
  const rewritten = await readStoredFile(game, 'Quorvel.dat');
  assert.ok(rewritten && !rewritten.subarray(20, 60).every((b) => b === 0xee), 'the main save was rewritten');
  assert.deepEqual(log.errors, []);
  await game.close();
});
