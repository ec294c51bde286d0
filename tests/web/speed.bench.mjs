// The game at a phone's speed: the bot plays main level 6 with 169 objects in headless Chromium with its
// CPU slowed 4× (the DevTools protocol's throttling), then at 1×, and the game reports its own time per
// frame (input, physics, routines, tweens and building the frame's drawing; not the software
// rasteriser's), split into those parts. Every frame steps 1/60 s of game time, as a phone drawing at 60
// frames a second would, whatever rate this machine's rasteriser draws at. Beside it, the native build's
// frame on the same level from bench_level, in the same run.
//   node tests/web/speed.bench.mjs [--throttle N] [--frames F]      (scripts/test --web-speed)
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import url from 'node:url';

import {
  dataWritten, launch, modernPhone, openGame, readStoredFile, serve, waitForFirstFrame, waitForGame, waitForPage,
  writeStoredFile,
} from './support.mjs';

const here = path.dirname(url.fileURLToPath(import.meta.url));
const root = path.join(here, '..', '..');
const native = path.join(root, 'build', 'release', 'src', 'quorvel');
const benchLevel = path.join(root, 'build', 'release', 'bench', 'bench_level');
const option = (name, fallback) => {
  const i = process.argv.indexOf(name);
  return i >= 0 ? Number(process.argv[i + 1]) : fallback;
};
// At a phone's speed (4x) and at this machine's (1x), unless one rate is asked for.
const throttles = process.argv.includes('--throttle') ? [option('--throttle', 4)] : [4, 1];
const frames = option('--frames', 1200);

if (!fs.existsSync(native)) {
  console.error(`speed: the native build sets the level's save; build it first (no ${native})`);
  process.exit(2);
}

const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quorvel-speed-'));
const {server, base} = await serve();
const chrome = await launch();
const ms = (x) => x.toFixed(2);
const figures = (s) => `median ${ms(s.median)}, p99 ${ms(s.p99)}, mean ${ms(s.mean)}`;
try {
  // A player in main level 6 with its 169 objects still to come, as the frame benchmarks play it: the
  // page's own save with those two members set, written back while no game runs. A save from another
  // folder would not do: it is older than the backup this page's first start wrote, and a backup newer
  // than the main file wins at the next start.
  const first = await openGame(chrome.browser, base);
  await waitForFirstFrame(first.page);
  await waitForGame(first.page, (s) => s.frame > 0);
  await dataWritten(first.page);
  await first.page.close();
  const blank = await chrome.browser.newPage();
  await blank.goto(base + 'page.js');
  fs.writeFileSync(path.join(dir, 'Quorvel.dat'), await readStoredFile(blank, 'Quorvel.dat'));
  await blank.close();
  execFileSync(native, ['save', 'set', path.join(dir, 'Quorvel.dat'), path.join(dir, 'big.dat'), 'level=6',
                        'levelObjCount=169']);
  const save = fs.readFileSync(path.join(dir, 'big.dat'));

  for (const rate of throttles) {
    // The level again from its start: the last run's game saved its progress.
    const writer = await chrome.browser.newPage();
    await writer.goto(base + 'page.js');
    await writeStoredFile(writer, 'Quorvel.dat', save);
    await writer.close();

    const {page, log} = await openGame(chrome.browser, base + '?autoplay=1&seed=3', {
      before: async (p) => {
        await p.setViewport(modernPhone);
        await p.emulateCPUThrottling(rate);
      },
    });
    page.on('error', (e) => console.error('speed: the page crashed: ' + e.message));
    const since = Date.now();
    const progress = (what) => console.error(`speed: ${rate}x: ${what} after ${((Date.now() - since) / 1000).toFixed(0)} s`);
    await waitForFirstFrame(page, 300000);
    progress('the first frame');
    const started = await waitForGame(page, (s) => s.gameStarted && s.boxes.length >= 4,
                                      {timeout: 600000, what: 'level 6 with its first boxes', every: 1000});
    progress('the level\'s first boxes');
    if (started.level !== 6) throw new Error(`the game plays level ${started.level}, not the save's level 6`);
    await page.evaluate(() => {
      Module.ccall('quorvel_fixed_frames', null, ['number'], [1]);
      Module.ccall('quorvel_frame_stats', 'string', ['number'], [1]);
    });
    // Until the game has played that many frames of the level, however long the throttled page takes.
    await page.evaluate((n) => { window.quorvelSpeedFrames = n; }, frames);
    await waitForPage(page, () => {
      const stats = JSON.parse(Module.ccall('quorvel_frame_stats', 'string', ['number'], [0]));
      return stats.frames >= window.quorvelSpeedFrames ? true : undefined;
    }, {timeout: 1800000, what: `${frames} frames of the level`});
    const wasm = JSON.parse(await page.evaluate(() => Module.ccall('quorvel_frame_stats', 'string', ['number'], [1])));
    const state = await waitForGame(page, () => true);
    console.log(`wasm at ${rate}x CPU throttling, main level ${state.level} (169 objects, ${state.placed} in the boxes ` +
                `standing at the end): ${wasm.frames} frames of 1/60 s (and ${wasm.stillFrames} with the game's time held by an ad), ` +
                `fixed steps per frame ${JSON.stringify(wasm.steps)}`);
    console.log(`  the game's own time per frame: median ${ms(wasm.median)} ms, p99 ${ms(wasm.p99)} ms, ` +
                `max ${ms(wasm.max)} ms`);
    console.log(`  without the bot's choosing (as native): ${figures(wasm.game)} ms`);
    const steps = Object.entries(wasm.steps).reduce((n, [k, v]) => n + Number(k) * v, 0);
    console.log(`  one fixed step (physics) takes ${ms((wasm.fixedSteps.mean * wasm.frames) / Math.max(1, steps))} ms ` +
                `on average`);
    console.log(`  fixed steps (physics) ${figures(wasm.fixedSteps)}; updates, routines and tweens ` +
                `${figures(wasm.update)}; building the frame ${figures(wasm.render)}; the bot and input ` +
                `${figures(wasm.input)} ms`);
    if (log.errors.length) console.log('  console errors: ' + log.errors.join(' | '));
    await dataWritten(page);
    await page.close();
  }

  if (fs.existsSync(benchLevel)) {
    const out = execFileSync(benchLevel, ['--benchmark_filter=BM_LevelFrameWithBot/objects:169/',
                                          '--benchmark_format=json'], {encoding: 'utf8'});
    const row = JSON.parse(out).benchmarks[0];
    const p50 = row.ours_p50_us / 1000, p99 = row.ours_p99_us / 1000;
    console.log(`native, same level (bench_level, ${row.bodies} bodies, the bot's choosing left out, no frame ` +
                `built): median ${ms(p50)} ms, p99 ${ms(p99)} ms; physics p99 ${ms(row.ours_physics_p99_us / 1000)} ` +
                `ms, the rest p99 ${ms(row.ours_logic_p99_us / 1000)} ms`);
  } else {
    console.log(`native: no ${benchLevel} (a release build with benchmarks makes it)`);
  }
} finally {
  await chrome.close();
  server.close();
  fs.rmSync(dir, {recursive: true, force: true});
}
