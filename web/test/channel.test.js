// The module API's choice of channel and its failures, in Node.js: the ring whenever
// SharedArrayBuffer exists, an error that says what is missing when no channel works, and a worker
// that dies reported as such. (The service worker's channel lives in pages: the browser suite
// plays through it.)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { startEngine, NO_CHANNEL } from '../lib/zantor.js';

test('Node.js gets the ring', async () => {
  const engine = await startEngine();
  try {
    assert.equal(engine.channel, 'ring');
    await engine.isReady();
  } finally {
    engine.terminate();
  }
});

test('a channel that cannot be had is refused with a reason', async () => {
  const cases = [
    { options: { channel: 'service-worker' }, code: NO_CHANNEL, message: /SharedArrayBuffer.*service workers/ },
    { options: { channel: 'pigeon' }, code: undefined, message: /unknown channel pigeon/ },
  ];
  for (const { options, code, message } of cases) {
    await assert.rejects(startEngine(options), (error) => {
      assert.equal(error.code, code);
      assert.match(error.message, message);
      return true;
    });
  }
});

test('without SharedArrayBuffer startEngine says what is missing instead of starting', async () => {
  const script = `
    delete globalThis.SharedArrayBuffer;
    const { startEngine } = await import(${JSON.stringify(new URL('../lib/zantor.js', import.meta.url).href)});
    try {
      await startEngine();
      console.log('started');
    } catch (error) {
      console.log(JSON.stringify({ code: error.code, message: error.message }));
    }`;
  const output = await new Promise((resolve, reject) =>
    execFile(process.execPath, ['--input-type=module', '-e', script], (error, stdout) =>
      error ? reject(error) : resolve(stdout),
    ),
  );
  const { code, message } = JSON.parse(output);
  assert.equal(code, NO_CHANNEL);
  assert.match(message, /no SharedArrayBuffer \(it has none at all\) and Node\.js has no service workers/);
});

test('a worker that dies ends the engine with its reason, and waits are released', async () => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'zantor-channel-'));
  const program = path.join(folder, 'broken.cjs');
  fs.writeFileSync(program, 'module.exports = () => { throw new Error("the program broke"); };\n');
  const errors = [];
  try {
    const engine = await startEngine({
      programUrl: new URL(`file://${program}`),
      onError: (text) => errors.push(text),
    });
    const waiting = engine.waitFor(() => true);
    assert.equal(await engine.exited, -1);
    assert.match(engine.error.message, /the program broke/);
    assert.ok(
      errors.some((text) => /the program broke/.test(text)),
      errors.join('\n'),
    );
    await assert.rejects(waiting, /the engine ended \(status -1\)/);
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
});
