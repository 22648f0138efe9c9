// The ES module API in Node.js: what a client library needs from it beyond the console bytes
// (which the protocol suite checks through bin/zantor.js).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { startEngine } from '../lib/zantor.js';
import { expectedValues, linesOf } from './helpers.js';

const expected = expectedValues();
const readyLines = linesOf(expected.ready);
const [unknownCommand] = linesOf(expected.unknown_command);

async function withEngine(body, options = {}) {
  const lines = [];
  const engine = await startEngine({ ...options, onLine: (line) => lines.push(line) });
  try {
    return await body(engine, lines);
  } finally {
    engine.terminate();
  }
}

test('isReady takes the empty line after "readyok ", so the next wait sees the next reply', () =>
  withEngine(async (engine, lines) => {
    await engine.isReady();
    assert.deepEqual(lines, readyLines);
    // The first line after isReady must be the answer to the next command, not a stray "".
    const next = await engine.waitFor(
      () => true,
      () => engine.send('foo'),
    );
    assert.equal(next, unknownCommand);
  }));

test('uci resolves with the whole handshake reply, and the next wait sees the next reply', () =>
  withEngine(async (engine, lines) => {
    const reply = await engine.uci();
    assert.deepEqual(reply, linesOf(expected.uci_reply));
    assert.deepEqual(lines, reply);
    await engine.isReady();
    assert.deepEqual(lines.slice(reply.length), readyLines);
  }));

test('a line far longer than the ring arrives whole: dropped with one warning, then isready', () =>
  withEngine(async (engine, lines) => {
    engine.send('x'.repeat(200000));
    await engine.isReady();
    assert.deepEqual(lines, [unknownCommand, ...readyLines]);
  }));

test('stop ends go infinite with a bestmove, and the engine keeps answering', () =>
  withEngine(async (engine) => {
    engine.send('position startpos');
    await engine.waitFor(
      (line) => line.startsWith('info') && line.includes(' depth 3 '),
      () => engine.send('go infinite'),
    );
    const best = await engine.waitFor(
      (line) => line.startsWith('bestmove'),
      () => engine.send('stop'),
    );
    assert.match(best, /^bestmove [a-h][1-8][a-h][1-8]/);
    await engine.isReady();
  }));

const endings = [
  { name: 'quit', end: (engine) => engine.quit(), status: 1 },
  { name: 'the end of input', end: (engine) => engine.end(), status: 0 },
];
for (const { name, end, status } of endings) {
  test(`${name} gives status ${status}, and a wait pending then is rejected`, () =>
    withEngine(async (engine) => {
      await engine.isReady();
      const never = engine.waitFor((line) => line === 'never written');
      assert.equal(await end(engine), status);
      await assert.rejects(never, /the engine ended/);
    }));
}

test('a wait with a timeout is rejected after it, and the engine goes on', () =>
  withEngine(async (engine, lines) => {
    const started = Date.now();
    await assert.rejects(
      engine.waitFor((line) => line === 'never written', null, { timeout: 200 }),
      /did not answer in time/,
    );
    assert.ok(Date.now() - started >= 190, 'rejected before its timeout');
    // The timed-out wait is gone: the next reply goes to the next wait.
    await engine.isReady();
    assert.deepEqual(lines, readyLines);
  }));

test('terminate() stops a search at once: status -1, and a pending wait is rejected', () =>
  withEngine(async (engine) => {
    engine.send('position startpos');
    await engine.waitFor(
      (line) => line.startsWith('info') && line.includes(' depth 2 '),
      () => engine.send('go infinite'),
    );
    const never = engine.waitFor((line) => line.startsWith('bestmove'));
    assert.equal(await engine.terminate(), -1);
    await assert.rejects(never, /the engine ended \(status -1\)/);
    assert.equal(await engine.exited, -1);
  }));

test('a program that does not exist ends with status -1 and says why on onError', async () => {
  const errors = [];
  const engine = await startEngine({ program: 'zantor-missing', onError: (l) => errors.push(l) });
  assert.equal(await engine.exited, -1);
  assert.ok(errors.length > 0, 'no error reported');
  assert.match(errors.join('\n'), /zantor-missing/);
});

test('the tools run through the same API, their errors on standard error', async () => {
  const errors = [];
  const lines = [];
  const engine = await startEngine({
    program: 'zantor-bench',
    args: ['0'],
    onLine: (l) => lines.push(l),
    onError: (l) => errors.push(l),
  });
  assert.equal(await engine.exited, 2);
  assert.deepEqual(errors, ['usage: zantor-bench [depth 1-50]']);
  assert.deepEqual(lines, []);
});

test('the hash table messages keep their Windows-1251 text', () =>
  withEngine(async (engine, lines) => {
    // A size set before "uci" finds no table to release, says so and ends.
    engine.send('setoption name Hash value 32');
    assert.equal(await engine.exited, 1);
    assert.deepEqual(lines, linesOf(expected.nothing_to_release, 'windows-1251'));
  }));
