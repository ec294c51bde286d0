// Names the built page's build and lists its files: the build's identity is a digest of every file the
// page loads, written into index.html (which asks for each file as that build's) and into the service
// worker (whose cache is named by it, and which a browser installs anew whenever its bytes change).
//   node stamp-page.mjs PAGE_DIR TEMPLATE_DIR
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';

const [pageDir, templateDir] = process.argv.slice(2);
if (!pageDir || !templateDir) {
  console.error('usage: node stamp-page.mjs PAGE_DIR TEMPLATE_DIR');
  process.exit(2);
}

// Everything the page loads, found rather than listed, so a new picture cannot be left out of the cache.
const skip = new Set(['index.html', 'sw.js']);
function walk(dir, prefix = '') {
  const out = [];
  for (const entry of fs.readdirSync(dir, {withFileTypes: true}).sort((a, b) => a.name.localeCompare(b.name))) {
    const rel = prefix + entry.name;
    if (entry.isDirectory()) out.push(...walk(path.join(dir, entry.name), rel + '/'));
    else if (!skip.has(rel) && !entry.name.startsWith('.')) out.push(rel);
  }
  return out;
}
const files = walk(pageDir);
for (const needed of ['quorvel.js', 'quorvel.wasm', 'quorvel.data', 'page.js']) {
  if (!files.includes(needed)) {
    console.error(`stamp-page: ${pageDir} has no ${needed}`);
    process.exit(1);
  }
}

const templates = {
  index: fs.readFileSync(path.join(templateDir, 'index.html'), 'utf8'),
  worker: fs.readFileSync(path.join(templateDir, 'sw.js'), 'utf8'),
};
const digest = crypto.createHash('sha256');
for (const f of files) {
  digest.update(f + '\0');
  digest.update(fs.readFileSync(path.join(pageDir, f)));
}
digest.update(templates.index);
digest.update(templates.worker);
const build = digest.digest('hex').slice(0, 16);

const manifest = JSON.parse(fs.readFileSync(path.join(pageDir, 'manifest.webmanifest'), 'utf8'));
const index = templates.index.replaceAll('__BUILD__', build).replaceAll('__THEME__', manifest.theme_color);
const worker = templates.worker.replaceAll('__BUILD__', build)
    .replace('__FILES__', JSON.stringify(['index.html', ...files]));

// Written only when changed, so an unchanged build leaves the files (and the browser's worker) alone.
function write(name, text) {
  const file = path.join(pageDir, name);
  if (fs.existsSync(file) && fs.readFileSync(file, 'utf8') === text) return;
  fs.writeFileSync(file + '.tmp', text);
  fs.renameSync(file + '.tmp', file);
}
write('index.html', index);
write('sw.js', worker);
console.log(`stamp-page: build ${build}, ${files.length + 1} files`);
