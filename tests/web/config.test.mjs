// The remote configuration through the browser's fetch: a document on the page's own server places the
// device into a case, cached in ABTest.dat in IndexedDB; an address on another origin is refused.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import url from 'node:url';
import {after, before, test} from 'node:test';

import {dataWritten, launch, openGame, readStoredFile, serve, waitForFirstFrame, waitForLine} from './support.mjs';

const here = path.dirname(url.fileURLToPath(import.meta.url));
const sample = fs.readFileSync(path.join(here, '..', '..', 'assets', 'remote-config.sample.json'), 'utf8');

let server, base, chrome;

before(async () => {
  ({server, base} = await serve({'/remote-config.json': {type: 'application/json', body: sample}}));
  chrome = await launch();
});

after(async () => {
  await chrome?.close();
  server?.close();
});

const caseLine = (log) => log.lines.find((l) => l.startsWith('Case : '));

test('a configuration document from the page\'s server is fetched, applied and cached', async () => {
  const {page, log} = await openGame(chrome.browser, base + '?seed=1&config-url=/remote-config.json');
  await waitForFirstFrame(page);
  await waitForLine(log, (l) => l.startsWith('Case : '), {timeout: 20000, what: 'the case line'});
  assert.match(caseLine(log), /^Case : (shortTimers|fewerAds|none)$/);
  assert.ok(!log.lines.some((l) => l.includes('cannot be fetched')), log.lines.join('\n'));
  await dataWritten(page);
  const cache = await readStoredFile(page, 'ABTest.dat');
  assert.ok(cache && cache.length > 20, 'ABTest.dat is in IndexedDB');
  assert.deepEqual(log.errors, []);
  await page.close();
});

test('a configuration address on another origin is refused by the page', async () => {
  const {page, log} = await openGame(chrome.browser, base + '?config-url=http://127.0.0.2:9/remote.json');
  await waitForFirstFrame(page);
  await waitForLine(log, (l) => l.includes('config-url must be on'), {what: 'the page\'s refusal'});
  assert.deepEqual(log.errors, []);
  await page.close();
});
