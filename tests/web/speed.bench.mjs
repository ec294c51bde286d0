// The game at a phone's speed: the bot plays main level 6 with 169 objects in headless Chromium with its
// CPU slowed 4× (the DevTools protocol's throttling), and the game reports its own time per frame (input,
// physics, routines, tweens and building the frame's drawing; not the software rasteriser's). Beside it,
// the native build's frame on the same level from bench_level, in the same run.
//   node tests/web/speed.bench.mjs [--throttle N] [--frames F]      (scripts/test --web-speed)
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import url from 'node:url';

import {
  dataWritten, launch, modernPhone, openGame, serve, waitForFirstFrame, waitForGame, waitForPage, writeStoredFile,
} from './support.mjs';

const here = path.dirname(url.fileURLToPath(import.meta.url));
const root = path.join(here, '..', '..');
const native = path.join(root, 'build', 'release', 'src', 'quorvel');
const benchLevel = path.join(root, 'build', 'release', 'bench', 'bench_level');
const option = (name, fallback) => {
  const i = process.argv.indexOf(name);
  return i >= 0 ? Number(process.argv[i + 1]) : fallback;
};
const throttle = option('--throttle', 4);
const frames = option('--frames', 1200);

if (!fs.existsSync(native)) {
  console.error(`speed: the native build makes the level's save; build it first (no ${native})`);
  process.exit(2);
}

// A player in main level 6 with its 169 objects still to come, as the frame benchmarks play it.
const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quorvel-speed-'));
execFileSync(native, ['--headless', '--fast', '--seconds', '0.5', '--data-dir', dir], {stdio: 'ignore'});
execFileSync(native, ['save', 'set', path.join(dir, 'Quorvel.dat'), path.join(dir, 'big.dat'), 'level=6',
                      'levelObjCount=169']);
const save = fs.readFileSync(path.join(dir, 'big.dat'));

const {server, base} = await serve();
const chrome = await launch();
try {
  // A first start makes the data folder in IndexedDB; the level's save goes in while no game runs.
  const first = await openGame(chrome.browser, base);
  await waitForFirstFrame(first.page);
  await waitForGame(first.page, (s) => s.frame > 0);
  await dataWritten(first.page);
  await first.page.close();
  const blank = await chrome.browser.newPage();
  await blank.goto(base + 'page.js');
  await writeStoredFile(blank, 'Quorvel.dat', save);
  await blank.close();

  const {page, log} = await openGame(chrome.browser, base + '?autoplay=1&seed=3', {
    before: (p) => p.setViewport(modernPhone),
  });
  const cdp = await page.createCDPSession();
  await cdp.send('Emulation.setCPUThrottlingRate', {rate: throttle});
  await waitForFirstFrame(page, 300000);
  page.on('error', (e) => console.error('speed: the page crashed: ' + e.message));
  await waitForGame(page, (s) => s.gameStarted && s.level === 6 && s.boxes.length >= 4,
                    {timeout: 600000, what: 'level 6 with its first boxes'});
  await page.evaluate(() => Module.ccall('quorvel_frame_stats', 'string', ['number'], [1]));
  // Until the game has played that many frames of the level, however long the throttled page takes.
  await page.evaluate((n) => { window.quorvelSpeedFrames = n; }, frames);
  await waitForPage(page, () => {
    const stats = JSON.parse(Module.ccall('quorvel_frame_stats', 'string', ['number'], [0]));
    return stats.frames >= window.quorvelSpeedFrames ? true : undefined;
  }, {timeout: 1800000, what: `${frames} frames of the level`});
  const wasm = JSON.parse(await page.evaluate(() => Module.ccall('quorvel_frame_stats', 'string', ['number'], [1])));
  const state = await waitForGame(page, () => true);
  console.log(`wasm at ${throttle}x CPU throttling, main level 6 (169 objects, ${state.placed} sorted so far): ` +
              `${wasm.frames} frames, median ${wasm.median.toFixed(2)} ms, p99 ${wasm.p99.toFixed(2)} ms, ` +
              `max ${wasm.max.toFixed(2)} ms of the game's own time`);
  await page.close();

  if (fs.existsSync(benchLevel)) {
    const out = execFileSync(benchLevel, ['--benchmark_filter=BM_LevelFrameWithBot/objects:170',
                                          '--benchmark_format=json'], {encoding: 'utf8'});
    const row = JSON.parse(out).benchmarks[0];
    const p50 = row.ours_p50_us / 1000, p99 = row.ours_p99_us / 1000;
    console.log(`native, same level (bench_level, ${row.bodies} bodies, bot's own time left out): ` +
                `median ${p50.toFixed(2)} ms, p99 ${p99.toFixed(2)} ms`);
    console.log(`wasm at ${throttle}x against native: median ${(wasm.median / p50).toFixed(1)}x, ` +
                `p99 ${(wasm.p99 / p99).toFixed(1)}x`);
  } else {
    console.log(`native: no ${benchLevel} (a release build with benchmarks makes it)`);
  }
} finally {
  await chrome.close();
  server.close();
  fs.rmSync(dir, {recursive: true, force: true});
}
