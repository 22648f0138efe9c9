// Builds the package from the repository: the four WebAssembly programs and the page's review
// module (Emscripten through CMake) into dist/, and the page into www/ (bundled with esbuild).
// Installs nothing itself but the pinned npm packages (npm ci) when they are missing or out of
// date.
//   npm --prefix web run build
// Environment: ZANTOR_WASM_BUILD_DIR (CMake's build folder, default build-wasm beside web/),
// ZANTOR_JOBS (parallel compile jobs, default the number of processors).
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const web = path.dirname(path.dirname(fileURLToPath(import.meta.url)));
const repository = path.dirname(web);
const buildDir = path.resolve(process.env.ZANTOR_WASM_BUILD_DIR || path.join(repository, 'build-wasm'));
const jobs = process.env.ZANTOR_JOBS || String(os.availableParallelism?.() ?? os.cpus().length);
const programs = ['zantor', 'zantor-perft', 'zantor-bench', 'zantor-annotate'];
// The page's review module (zantor-annotate's reader, rules and writer): an ES module, no program.
const modules = ['zantor-review'];

function run(command, args, options = {}) {
  console.log(`> ${command} ${args.join(' ')}`);
  execFileSync(command, args, { stdio: 'inherit', ...options });
}

function mtime(file) {
  try {
    return fs.statSync(file).mtimeMs;
  } catch {
    return -1;
  }
}

// The machine's Node.js does not look in Debian's module folder, where Emscripten's own
// JavaScript dependencies live.
const emscriptenEnv = {
  ...process.env,
  NODE_PATH: [process.env.NODE_PATH, '/usr/share/nodejs'].filter(Boolean).join(path.delimiter),
};
try {
  execFileSync('emcc', ['--version'], { stdio: 'ignore', env: emscriptenEnv });
} catch {
  console.error('The WebAssembly build needs Emscripten: apt-get install emscripten');
  process.exit(1);
}

if (mtime(path.join(web, 'node_modules', '.package-lock.json')) < mtime(path.join(web, 'package-lock.json'))) {
  run('npm', ['ci', '--no-audit', '--no-fund'], { cwd: web });
}

run('emcmake', ['cmake', '-S', repository, '-B', buildDir, '-DCMAKE_BUILD_TYPE=Release'], { env: emscriptenEnv });
run('cmake', ['--build', buildDir, '-j', jobs, '--target', ...programs, ...modules], { env: emscriptenEnv });

// The package is ES modules; Emscripten's loaders are CommonJS, hence .cjs.
const dist = path.join(web, 'dist');
fs.mkdirSync(dist, { recursive: true });
for (const program of programs) {
  fs.copyFileSync(path.join(buildDir, `${program}.js`), path.join(dist, `${program}.cjs`));
}
// An ES module, named so that Node.js and esbuild both take it as one.
for (const module of modules) {
  fs.copyFileSync(path.join(buildDir, `${module}.js`), path.join(dist, `${module}.mjs`));
}

// The page: everything it loads is in www/, so it needs no network.
const www = path.join(web, 'www');
fs.rmSync(www, { recursive: true, force: true });
fs.mkdirSync(www, { recursive: true });
const esbuild = await import('esbuild');
await esbuild.build({
  entryPoints: [path.join(web, 'page', 'app.js')],
  bundle: true,
  format: 'esm',
  minify: true,
  sourcemap: true,
  target: 'es2022',
  external: ['node:*'],
  outfile: path.join(www, 'app.js'),
});
const copies = [
  ['page/index.html', 'index.html'],
  ['page/style.css', 'style.css'],
  // The service worker's scope is its folder: it must sit beside index.html.
  ['page/sw.js', 'sw.js'],
  ['page/offline.js', 'offline.js'],
  ['page/manifest.webmanifest', 'manifest.webmanifest'],
  ['lib/engine-worker.cjs', 'engine-worker.js'],
  ['dist/zantor.cjs', 'zantor.js'],
];
for (const icon of fs.readdirSync(path.join(web, 'page', 'icons')))
  copies.push([`page/icons/${icon}`, `icons/${icon}`]);
const board = 'node_modules/cm-chessboard/assets';
for (const asset of [
  'chessboard.css',
  'pieces/standard.svg',
  'extensions/markers/markers.css',
  'extensions/markers/markers.svg',
  'extensions/arrows/arrows.css',
  'extensions/arrows/arrows.svg',
  'extensions/promotion-dialog/promotion-dialog.css',
]) {
  copies.push([`${board}/${asset}`, `assets/${asset}`]);
}
for (const [from, to] of copies) {
  fs.mkdirSync(path.dirname(path.join(www, to)), { recursive: true });
  fs.copyFileSync(path.join(web, from), path.join(www, to));
}
// The bundle carries code of cm-chessboard (MIT) and chess.js (BSD-2-Clause): their notices go
// with it.
const notices = ['cm-chessboard', 'chess.js'].map((name) => {
  const license = fs.readFileSync(path.join(web, 'node_modules', name, 'LICENSE'), 'utf8');
  return `${name}\n${'='.repeat(name.length)}\n\n${license.trim()}\n`;
});
fs.writeFileSync(path.join(www, 'THIRD-PARTY-LICENSES.txt'), notices.join('\n'));
// What the service worker keeps for use offline: every file of the page but itself and the maps.
function files(folder) {
  return fs
    .readdirSync(folder, { withFileTypes: true })
    .flatMap((entry) =>
      entry.isDirectory() ? files(path.join(folder, entry.name)).map((file) => `${entry.name}/${file}`) : [entry.name],
    );
}
const offline = files(www).filter((file) => file !== 'sw.js' && !file.endsWith('.map'));
fs.writeFileSync(path.join(www, 'offline-files.json'), `${JSON.stringify(['./', ...offline.sort()], null, 2)}\n`);
const built = [...programs.map((p) => `dist/${p}.cjs`), ...modules.map((m) => `dist/${m}.mjs`)];
console.log(`Built ${built.join(', ')} and the page in www/`);
