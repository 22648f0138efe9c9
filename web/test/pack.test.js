// The npm tarball: packed, installed into an empty folder with no build step and no registry,
// and run from there: the console program against the native engine, the perft tool, and the
// ES module API.
//   node --test test/pack.test.js   (ZANTOR_NATIVE: the native engine to compare with)
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { expectedValues, linesOf, perftCounts, startFen, webFolder } from './helpers.js';

const native = process.env.ZANTOR_NATIVE;
let work;
let app;

before(() => {
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'zantor-pack-'));
  const packed = execFileSync('npm', ['pack', '--silent', '--pack-destination', work], {
    cwd: webFolder,
    encoding: 'utf8',
  });
  const tarball = path.join(work, packed.trim().split('\n').pop());
  app = path.join(work, 'app');
  fs.mkdirSync(app);
  execFileSync('npm', ['install', '--offline', '--no-audit', '--no-fund', tarball], { cwd: app, stdio: 'inherit' });
});
after(() => fs.rmSync(work, { recursive: true, force: true }));

function run(program, args, input) {
  const result = spawnSync(program, args, { cwd: app, input, timeout: 120000 });
  assert.equal(result.error, undefined);
  return result;
}

const withoutNps = (bytes) => bytes.toString('latin1').replace(/ nps \d+/g, '');

test('the package holds the built programs and the page, and no dependencies', () => {
  const installed = path.join(app, 'node_modules', 'zantor');
  for (const file of [
    'dist/zantor.cjs',
    'dist/zantor-perft.cjs',
    'dist/zantor-bench.cjs',
    'www/index.html',
    'www/app.js',
  ]) {
    assert.ok(fs.existsSync(path.join(installed, file)), `${file} is missing`);
  }
  // The review module is the page's: it ships inside www/app.js, not beside the programs.
  assert.ok(!fs.existsSync(path.join(installed, 'dist/zantor-review.mjs')), 'dist/zantor-review.mjs is packed');
  const packages = fs.readdirSync(path.join(app, 'node_modules')).filter((name) => !name.startsWith('.'));
  assert.deepEqual(packages, ['zantor']);
  assert.ok(!fs.existsSync(path.join(installed, 'node_modules')));
});

const transcripts = [
  { name: 'quit', input: 'uci\nisready\nposition startpos moves e2e4\ngo depth 5\nquit\n', status: 1 },
  {
    name: 'end of input',
    input: 'uci\nfoo\nposition fen 8/8/4kpp1/3p1b2/p6P/2B5/6P1/6K1 b - - 0 47\ngo depth 6\n',
    status: 0,
  },
];
for (const { name, input, status } of transcripts) {
  test(`npx zantor answers as the native engine (${name})`, () => {
    assert.ok(native, 'ZANTOR_NATIVE must name the native engine');
    const installed = run('npx', ['--no-install', 'zantor'], input);
    const expected = run(native, [], input);
    assert.equal(installed.status, status);
    assert.equal(expected.status, status);
    assert.equal(withoutNps(installed.stdout), withoutNps(expected.stdout));
  });
}

test('the installed perft tool counts the start position', () => {
  const result = run(path.join(app, 'node_modules', '.bin', 'zantor-perft'), [startFen, '4']);
  assert.equal(result.status, 0);
  // The count is the last line of the output, the time and speed on the line before it.
  const lines = result.stdout.toString().split('\n');
  assert.equal(lines.pop(), '', 'the output does not end with a line end');
  assert.equal(lines.pop(), String(perftCounts(startFen)[3]));
});

test('the installed ES module starts the engine, waits for readyok and quits', () => {
  const script = `
    import { startEngine } from 'zantor';
    const lines = [];
    const engine = await startEngine({ onLine: (line) => lines.push(line) });
    await engine.isReady();
    const best = await engine.waitFor((line) => line.startsWith('bestmove'), () => {
      engine.send('position startpos');
      engine.send('go depth 3');
    });
    const status = await engine.quit();
    console.log(JSON.stringify({ lines: lines.slice(0, 2), best, status }));`;
  fs.writeFileSync(path.join(app, 'use.mjs'), script);
  const result = run(process.execPath, ['use.mjs']);
  assert.equal(result.status, 0, result.stderr.toString());
  const report = JSON.parse(result.stdout.toString());
  assert.deepEqual(report.lines, linesOf(expectedValues().ready));
  assert.match(report.best, /^bestmove [a-h][1-8][a-h][1-8]/);
  assert.equal(report.status, 1);
});
