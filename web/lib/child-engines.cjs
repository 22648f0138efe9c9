'use strict';
// zantor-annotate's engines under Node.js (tools/annotate/child_process_web.cpp calls this through
// Module.zantorChildren). Each engine is a worker thread running the engine's WebAssembly program
// through engine-worker.cjs, as the console programs do, in place of a child process: its input is
// a ring of the same layout as web/lib/ring.js, written here synchronously, and its output goes
// into a second ring in place of a pipe. The annotator's thread never returns to its event loop,
// so nothing here may wait for a message: every write and the end of each engine bump one shared
// doorbell, and a wait for any of the engines is one Atomics.wait on it.

const { Worker } = require('node:worker_threads');
const path = require('node:path');

// The ring's header words (Int32) and size, as in web/lib/ring.js.
const WRITE = 0;
const READ = 1;
const CLOSED = 2;
const EVENT = 3;
const HEADER_BYTES = 16;
const RING_BYTES = 65536;

// The words an engine shares with the annotator beside its rings: whether it ended, its exit
// status, and whether the annotator stopped reading its output (then it is thrown away).
const ENDED = 0;
const STATUS = 1;
const READER_GONE = 2;
const STATE_WORDS = 3;

// The status of an engine whose program failed to load or aborted, as the console programs end.
const FAILED_STATUS = 70;
// A writer waiting for room looks again this often (ms) whether the other side has gone: an
// engine's end does not move the index it waits on.
const RECHECK_MS = 100;

function ringParts(ring) {
  const capacity = ring.byteLength - HEADER_BYTES;
  return { header: new Int32Array(ring, 0, 4), data: new Uint8Array(ring, HEADER_BYTES, capacity), capacity };
}

// Copies all of bytes into the ring, waiting while it is full; false when gone() says the reader
// went away first. Each piece written is announced by bumping the ring's event word and, when
// given, the doorbell.
function writeRing(ring, bytes, gone, doorbell) {
  const { header, data, capacity } = ringParts(ring);
  let done = 0;
  while (done < bytes.length) {
    if (gone()) return false;
    const write = Atomics.load(header, WRITE);
    const read = Atomics.load(header, READ);
    const free = capacity - ((write - read) >>> 0);
    if (free === 0) {
      Atomics.wait(header, READ, read, RECHECK_MS);
      continue;
    }
    const count = Math.min(free, bytes.length - done);
    const start = (write >>> 0) % capacity;
    const first = Math.min(count, capacity - start);
    data.set(bytes.subarray(done, done + first), start);
    if (count > first) data.set(bytes.subarray(done + first, done + count), 0);
    Atomics.store(header, WRITE, (write + count) | 0);
    done += count;
    signalRing(header, doorbell);
  }
  return true;
}

function signalRing(header, doorbell) {
  Atomics.add(header, EVENT, 1);
  Atomics.notify(header, EVENT);
  if (doorbell) {
    Atomics.add(doorbell, 0, 1);
    Atomics.notify(doorbell, 0);
  }
}

// Takes at most size bytes from the ring without waiting, and lets a waiting writer go on.
function takeRing(ring, size) {
  const { header, data, capacity } = ringParts(ring);
  const write = Atomics.load(header, WRITE);
  const read = Atomics.load(header, READ);
  const count = Math.min((write - read) >>> 0, size);
  const start = (read >>> 0) % capacity;
  const first = Math.min(count, capacity - start);
  const bytes = new Uint8Array(count);
  bytes.set(data.subarray(start, start + first));
  if (count > first) bytes.set(data.subarray(0, count - first), first);
  Atomics.store(header, READ, (read + count) | 0);
  Atomics.notify(header, READ);
  return bytes;
}

function ringHolds(ring) {
  const header = new Int32Array(ring, 0, 4);
  return Atomics.load(header, WRITE) !== Atomics.load(header, READ);
}

function closeRing(ring, doorbell) {
  const header = new Int32Array(ring, 0, 4);
  Atomics.store(header, CLOSED, 1);
  signalRing(header, doorbell);
}

/**
 * The annotator's side: starts engines and talks to them. Engines are numbered from 1.
 * start(program) takes the path of an engine's WebAssembly program (a module like
 * dist/zantor.cjs).
 */
function openChildEngines() {
  const doorbell = new Int32Array(new SharedArrayBuffer(4));
  const engines = new Map();
  let next = 1;

  const ended = (engine) => Atomics.load(engine.state, ENDED) !== 0;

  return {
    start(program) {
      const engine = {
        input: new SharedArrayBuffer(HEADER_BYTES + RING_BYTES),
        output: new SharedArrayBuffer(HEADER_BYTES + RING_BYTES),
        state: new Int32Array(new SharedArrayBuffer(4 * STATE_WORDS)),
      };
      // The thread starts at once: it needs nothing from this thread's event loop.
      engine.worker = new Worker(path.join(__dirname, 'engine-worker.cjs'), {
        workerData: {
          program: path.resolve(program),
          ring: engine.input,
          output: 'ring',
          outputRing: engine.output,
          state: engine.state.buffer,
          doorbell: doorbell.buffer,
        },
      });
      const id = next++;
      engines.set(id, engine);
      return id;
    },
    write(id, bytes) {
      const engine = engines.get(id);
      return writeRing(engine.input, bytes, () => ended(engine));
    },
    // Returns once one of the engines has output waiting or has ended its output.
    wait(ids) {
      for (;;) {
        const rung = Atomics.load(doorbell, 0);
        for (const id of ids) {
          const engine = engines.get(id);
          if (ringHolds(engine.output) || ended(engine)) return;
        }
        Atomics.wait(doorbell, 0, rung);
      }
    },
    // At most size bytes of the engine's output; null once it ended and all was taken.
    take(id, size) {
      const engine = engines.get(id);
      // Read before looking at the output, so that no byte written before the end is missed.
      const over = ended(engine);
      const bytes = takeRing(engine.output, size);
      return bytes.length === 0 && over ? null : bytes;
    },
    // Closes the engine's input, waits for its end and returns its exit status.
    end(id) {
      const engine = engines.get(id);
      engines.delete(id);
      closeRing(engine.input);
      Atomics.store(engine.state, READER_GONE, 1);
      Atomics.notify(new Int32Array(engine.output, 0, 4), READ);
      while (!ended(engine)) Atomics.wait(engine.state, ENDED, 0);
      return Atomics.load(engine.state, STATUS);
    },
    kill(id) {
      const engine = engines.get(id);
      engines.delete(id);
      Atomics.store(engine.state, READER_GONE, 1);
      engine.worker.terminate();
    },
  };
}

/**
 * The engine's side, in its worker: write(bytes) puts its standard output into the ring (thrown
 * away once the annotator stopped reading), end(status) says it ended.
 */
function ringOutput({ outputRing, state, doorbell }) {
  const words = new Int32Array(state);
  const bell = new Int32Array(doorbell);
  const gone = () => Atomics.load(words, READER_GONE) !== 0;
  let over = false;
  return {
    write(bytes) {
      return !over && writeRing(outputRing, bytes, gone, bell);
    },
    end(status) {
      if (over) return;
      over = true;
      Atomics.store(words, STATUS, status);
      Atomics.store(words, ENDED, 1);
      Atomics.notify(words, ENDED);
      closeRing(outputRing, bell);
    },
  };
}

module.exports = { openChildEngines, ringOutput, FAILED_STATUS };
