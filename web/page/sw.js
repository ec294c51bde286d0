// Keeps every file of one build in one cache, so that the game starts and plays with the network off
// after one visit. A page asks for its own build's files (?build=…, see page.js) and gets exactly those;
// a new build is fetched whole in the background and serves the next start, never a page already
// running. The build's identity and its files are written in by the build (web/tools/stamp-page.mjs).
'use strict';

const BUILD = '__BUILD__';
const FILES = __FILES__;
const PREFIX = 'quorvel-';
const CACHE = PREFIX + BUILD;
// The build before this one stays, for a tab that was still loading it when this one took over.
const KEEP = 2;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    try {
      // Past every HTTP cache, and all of it or nothing: a build missing a file is never used.
      await cache.addAll(FILES.map((f) => new Request(f + '?build=' + BUILD, {cache: 'reload'})));
    } catch (e) {
      await caches.delete(CACHE);
      throw e;
    }
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    const ours = (await caches.keys()).filter((k) => k.startsWith(PREFIX));
    const old = ours.filter((k) => k !== CACHE);
    for (const k of old.slice(0, Math.max(0, old.length - (KEEP - 1)))) await caches.delete(k);
    await self.clients.claim();
  })());
});

function buildOf(request) {
  const url = new URL(request.url);
  const asked = url.searchParams.get('build');
  if (asked) return asked;
  // A font a stylesheet of a build names comes with that stylesheet's address as its referrer.
  try {
    return request.referrer ? new URL(request.referrer).searchParams.get('build') : null;
  } catch {
    return null;
  }
}

async function fromBuild(build, request) {
  const name = PREFIX + build;
  if (await caches.has(name)) {
    const url = new URL(request.url);
    url.searchParams.set('build', build);
    const hit = await (await caches.open(name)).match(url.href);
    if (hit) return hit;
  }
  return fetch(request);
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  const scope = new URL(self.registration.scope);
  const relative = url.pathname.startsWith(scope.pathname) ? url.pathname.slice(scope.pathname.length) : null;
  if (request.mode === 'navigate' && (relative === '' || relative === 'index.html')) {
    // The page itself, whatever its parameters, is this build's: the newest one cached whole.
    event.respondWith(fromBuild(BUILD, new Request(new URL('index.html', scope).href)));
    return;
  }
  // A file of the page asked for without a build (the manifest) is the newest build's.
  if (relative !== null && FILES.includes(relative)) event.respondWith(fromBuild(buildOf(request) || BUILD, request));
  // Anything else (a configuration document, the worker itself) goes to the network as it would.
});
