// zantor-annotate's engines as worker threads (lib/child-engines.cjs) when they fail: an engine
// module that does not load, and one that ends in the middle of a search while another searches
// on and must be killed. Either way the run ends with status 3 and says which engine stopped and
// how, as the native program does for a child process. (Its output, statuses and messages against
// the native program are the protocol suite's: node.*Annotate*.)
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { webFolder } from './helpers.js';

const ENGINE_FAILED = 3;
let work;

// A stand-in engine module: answers the handshake; at its first search the first engine to get
// there searches forever and any other ends with status 5.
const stopsMidway = `
const fs = require('node:fs');
module.exports = (Module) => {
  const say = (text) => { for (const byte of Buffer.from(text)) Module.stdout(byte); };
  let pending = '';
  for (;;) {
    const bytes = Module.zantorInput.read(65536);
    if (bytes.length === 0) return Module.onExit(0);
    pending += Buffer.from(bytes).toString();
    for (let end; (end = pending.indexOf('\\n')) >= 0; pending = pending.slice(end + 1)) {
      const line = pending.slice(0, end);
      if (line === 'uci') say('uciok\\n');
      if (line === 'isready') say('readyok\\n');
      if (line.startsWith('go')) {
        if (fs.mkdirSync(process.env.ZANTOR_TEST_LOCK, { recursive: true }) !== undefined) for (;;);
        Module.onExit(5);
        process.exit(5);
      }
    }
  }
};
`;

before(() => {
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'zantor-annotate-'));
  fs.writeFileSync(path.join(work, 'broken.cjs'), 'module.exports = () => { throw new Error("the engine broke"); };\n');
  fs.writeFileSync(path.join(work, 'midway.cjs'), stopsMidway);
  fs.writeFileSync(path.join(work, 'games.pgn'), '[Result "*"]\n\n1. e4 e5 2. Nf3 Nc6 *\n');
});
after(() => fs.rmSync(work, { recursive: true, force: true }));

const cases = [
  {
    name: 'an engine module that does not load',
    engine: 'broken.cjs',
    said: [
      /broken\.cjs: the engine broke\n/,
      /zantor-annotate: the engine .*broken\.cjs stopped before its uciok \(exit status 70\)\n$/,
    ],
  },
  {
    name: 'an engine that ends during a search while another searches on',
    engine: 'midway.cjs',
    said: [/^zantor-annotate: the engine .*midway\.cjs stopped during a search \(exit status 5\)\n$/],
  },
];

for (const { name, engine, said } of cases) {
  test(`${name} ends the run with status 3 and the reason`, () => {
    const lock = path.join(work, `lock-${engine}`);
    const result = spawnSync(
      process.execPath,
      [
        path.join(webFolder, 'bin', 'zantor-annotate.js'),
        ...['--jobs', '2', '--depth', '3', '--engine', path.join(work, engine), path.join(work, 'games.pgn')],
      ],
      { env: { ...process.env, ZANTOR_TEST_LOCK: lock }, timeout: 60000 },
    );
    assert.equal(result.error, undefined, 'the run did not end');
    assert.equal(result.status, ENGINE_FAILED);
    assert.equal(result.stdout.length, 0);
    for (const pattern of said) assert.match(result.stderr.toString(), pattern);
  });
}
