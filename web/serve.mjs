// Serves the built page (build/web/page) on 127.0.0.1 with the MIME types browsers insist on
// (application/wasm for streaming compilation), gzip for those that accept it, and no caching, so a
// rebuilt game is what the next reload gets. Used by scripts/web and by the browser tests.
//   node web/serve.mjs [--port N] [--root DIR]
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import url from 'node:url';
import zlib from 'node:zlib';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.png': 'image/png',
  '.css': 'text/css; charset=utf-8',
  '.webmanifest': 'application/manifest+json',
  '.ttf': 'font/ttf',
};

const gzipCache = new Map();  // path → {mtimeMs, bytes}

function gzipped(file, stat) {
  const cached = gzipCache.get(file);
  if (cached && cached.mtimeMs === stat.mtimeMs) return cached.bytes;
  const bytes = zlib.gzipSync(fs.readFileSync(file), {level: 6});
  gzipCache.set(file, {mtimeMs: stat.mtimeMs, bytes});
  return bytes;
}

// `routes` maps paths to {type, body} served besides the files (tests serve documents the page fetches).
export function startServer({root, port = 0, host = '127.0.0.1', routes = {}} = {}) {
  const base = fs.realpathSync(root);
  const server = http.createServer((req, res) => {
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, {Allow: 'GET, HEAD'}).end();
      return;
    }
    let pathname;
    try {
      pathname = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (Object.hasOwn(routes, pathname)) {
      const {type, body} = routes[pathname];
      res.writeHead(200, {'Content-Type': type, 'Cache-Control': 'no-store', 'Content-Length': Buffer.byteLength(body)});
      res.end(req.method === 'HEAD' ? undefined : body);
      return;
    }
    if (pathname.endsWith('/')) pathname += 'index.html';
    // Only files inside the root: the resolved path must stay under it.
    const file = path.resolve(base, '.' + pathname);
    let stat;
    try {
      if (!file.startsWith(base + path.sep)) throw new Error('outside');
      stat = fs.statSync(file);
      if (!stat.isFile()) throw new Error('not a file');
    } catch {
      res.writeHead(404, {'Content-Type': 'text/plain'}).end('not found');
      return;
    }
    const headers = {
      'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-store',
      'X-Content-Type-Options': 'nosniff',
    };
    let body;
    if (/\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
      body = gzipped(file, stat);
      headers['Content-Encoding'] = 'gzip';
      headers['Vary'] = 'Accept-Encoding';
    } else {
      body = fs.readFileSync(file);
    }
    headers['Content-Length'] = body.length;
    res.writeHead(200, headers);
    res.end(req.method === 'HEAD' ? undefined : body);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve(server));
  });
}

if (process.argv[1] && url.pathToFileURL(process.argv[1]).href === import.meta.url) {
  const args = process.argv.slice(2);
  const option = (name, fallback) => {
    const i = args.indexOf(name);
    return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
  };
  const here = path.dirname(url.fileURLToPath(import.meta.url));
  const root = option('--root', path.join(here, '..', 'build', 'web', 'page'));
  const port = Number(option('--port', '8080'));
  const server = await startServer({root, port});
  const {port: bound} = server.address();
  console.log(`Quorvel is served at http://127.0.0.1:${bound}/ (try ?autoplay=1&seed=1 or ?lang=zh-CHS); Ctrl-C stops`);
}
