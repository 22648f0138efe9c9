'use strict';
// Runs one of Zantor's WebAssembly programs in a worker: a Node.js worker thread or a page's
// classic Web Worker. The program reads its input through a channel and blocks in it, so the
// worker's own event loop never runs again once the program has started: everything it needs
// comes in the start message (or the worker data), and output leaves synchronously.
//
// The channel (src/uci/input_web.cpp calls its read and probe) is either the shared ring that the
// host fills (web/lib/ring.js, the same layout) or, where SharedArrayBuffer is missing, the
// page's service worker (web/page/sw.js), which answers this worker's synchronous requests with
// the bytes the host posted to it.
//
// Output goes byte for byte (Emscripten's default output would decode it as UTF-8 and split it
// into lines): either written straight to the process's descriptors (the Node console
// programs, output 'fd'), or standard output into a shared ring and the end into shared words
// (output 'ring': an engine of zantor-annotate, lib/child-engines.cjs), or posted to the host as
// { type: 'output', fd, bytes } chunks. The end is posted as { type: 'exit', status } before the
// worker stops.

const LINE_FEED = 10;

// The ring's header words (Int32) and size; web/lib/ring.js writes the other side.
const WRITE = 0;
const READ = 1;
const CLOSED = 2;
const EVENT = 3;
const HEADER_BYTES = 16;

// read(size) waits for bytes and returns at most size of them (none at the end of input);
// probe() is true when bytes wait or the input has ended, and never waits.
function ringInput(ring) {
  const header = new Int32Array(ring, 0, 4);
  const capacity = ring.byteLength - HEADER_BYTES;
  const data = new Uint8Array(ring, HEADER_BYTES, capacity);
  return {
    read(size) {
      for (;;) {
        const event = Atomics.load(header, EVENT);
        const write = Atomics.load(header, WRITE);
        const read = Atomics.load(header, READ);
        const waiting = (write - read) >>> 0;
        if (waiting > 0) {
          const count = Math.min(waiting, size);
          const start = (read >>> 0) % capacity;
          const first = Math.min(count, capacity - start);
          const bytes = new Uint8Array(count);
          bytes.set(data.subarray(start, start + first));
          if (count > first) bytes.set(data.subarray(0, count - first), first);
          Atomics.store(header, READ, (read + count) | 0);
          // The host may be holding back bytes that did not fit.
          Atomics.notify(header, READ);
          return bytes;
        }
        if (Atomics.load(header, CLOSED) !== 0) return new Uint8Array(0);
        Atomics.wait(header, EVENT, event);
      }
    },
    probe() {
      return Atomics.load(header, WRITE) !== Atomics.load(header, READ) || Atomics.load(header, CLOSED) !== 0;
    },
  };
}

// The service worker holds a waiting read at most this long, then answers with nothing and is
// asked again: browsers stop a worker whose one event lasts minutes.
const SERVICE_WORKER_WAIT_MS = 20000;
// A probe's request costs far more than a look at the ring (milliseconds on a busy machine), so
// the probe asks again only after this many times what its last request took: its share of a
// search stays near 1/40 on any machine, and a command still arrives within 40 such requests.
const PROBE_SPACING = 40;
// Failed requests in a row (the service worker restarting) before the channel counts as broken.
const SERVICE_WORKER_RETRIES = 5;

// The bytes come from the page's service worker: GET <url>?wait=ms answers with what the host
// posted so far (waiting up to ms for some), and with the header X-Zantor-Closed once the input
// has ended and nothing is left. Bytes fetched by a probe are kept here for the next read.
function serviceWorkerInput(url) {
  let held = new Uint8Array(0);
  let closed = false;
  let sequence = 0;
  let nextProbe = 0;

  function ask(wait) {
    for (let failures = 0; ; failures++) {
      const request = new XMLHttpRequest();
      // A fresh query each time, so no cache on the way can answer for the service worker.
      request.open('GET', `${url}?wait=${wait}&n=${sequence++}`, false);
      request.responseType = 'arraybuffer';
      try {
        request.send();
      } catch (error) {
        if (failures + 1 < SERVICE_WORKER_RETRIES) continue;
        throw new Error(`the service worker did not answer the engine's read (${error.message})`, { cause: error });
      }
      if (request.status !== 200 || request.getResponseHeader('X-Zantor-Channel') === null) {
        if (failures + 1 < SERVICE_WORKER_RETRIES) continue;
        throw new Error(`the service worker did not answer the engine's read (HTTP ${request.status})`);
      }
      const bytes = new Uint8Array(request.response);
      if (bytes.length > 0) {
        const joined = new Uint8Array(held.length + bytes.length);
        joined.set(held);
        joined.set(bytes, held.length);
        held = joined;
      }
      if (request.getResponseHeader('X-Zantor-Closed') !== null) closed = true;
      return;
    }
  }

  return {
    // The first request, asking with no wait: once it is answered, the service worker is known to
    // answer this worker's requests (bytes it brings are kept for the first read).
    connect() {
      ask(0);
    },
    read(size) {
      while (held.length === 0 && !closed) ask(SERVICE_WORKER_WAIT_MS);
      const bytes = held.subarray(0, Math.min(size, held.length));
      held = held.subarray(bytes.length);
      return bytes;
    },
    probe() {
      const now = performance.now();
      if (held.length === 0 && !closed && now >= nextProbe) {
        ask(0);
        const end = performance.now();
        nextProbe = end + PROBE_SPACING * (end - now);
      }
      return held.length > 0 || closed;
    },
  };
}

// The program's input: the shared ring, or the service worker's channel, connected first.
function openInput(config) {
  if (config.ring) return ringInput(config.ring);
  const input = serviceWorkerInput(config.inputUrl);
  input.connect();
  return input;
}

// hooks: more of the Module's settings (zantor-annotate's zantorChildren).
function startProgram(create, config, input, post, writeFd, hooks = {}) {
  const pending = { 1: [], 2: [] };

  // False when the bytes could not be written (a closed pipe).
  function emit(fd, chunk) {
    if (config.output === 'fd' || config.output === 'ring') return writeFd(fd, chunk);
    post({ type: 'output', fd, bytes: chunk });
    return true;
  }

  function flush(fd) {
    const bytes = pending[fd];
    if (bytes.length === 0) return;
    pending[fd] = [];
    emit(fd, Uint8Array.from(bytes));
  }

  // Emscripten hands each byte over separately, as a signed char.
  function device(fd) {
    return (byte) => {
      pending[fd].push(byte & 0xff);
      if ((byte & 0xff) === LINE_FEED) flush(fd);
    };
  }

  return create({
    ...hooks,
    arguments: config.args || [],
    zantorInput: input,
    zantorFlush: () => {
      flush(1);
      flush(2);
    },
    // Whole writes of a program that has its own standard streams (tools/annotate/host_system_web.cpp).
    zantorWrite: (fd, bytes) => {
      flush(fd);
      return emit(fd, Uint8Array.from(bytes));
    },
    stdin: () => null,
    stdout: device(1),
    stderr: device(2),
    onExit: (status) => {
      flush(1);
      flush(2);
      post({ type: 'exit', status });
    },
    onAbort: (reason) => {
      flush(1);
      flush(2);
      post({ type: 'error', message: String(reason) });
    },
  });
}

if (typeof importScripts === 'function') {
  // A page's Web Worker: the start message names the program's script. The channel is connected
  // before the program loads, and the host told ({ type: 'channel' }): on the service worker's
  // channel it starts its next engine only then (web/lib/zantor.js).
  self.onmessage = (event) => {
    self.onmessage = null;
    const config = event.data;
    const post = (message) => self.postMessage(message);
    let input;
    try {
      input = openInput(config);
    } catch (error) {
      post({ type: 'error', message: error.message });
      self.close();
      return;
    }
    if (!config.ring) post({ type: 'channel' });
    importScripts(config.program);
    startProgram(self.createZantorProgram, config, input, post, null);
  };
} else {
  const { workerData, parentPort } = require('node:worker_threads');
  const fs = require('node:fs');
  // A pipe may be non-blocking: wait for room instead of losing output. False when the output
  // cannot be written at all (its reader has gone).
  const pause = new Int32Array(new SharedArrayBuffer(4));
  const writeFd = (fd, bytes) => {
    let offset = 0;
    while (offset < bytes.length) {
      try {
        offset += fs.writeSync(fd, bytes, offset, bytes.length - offset);
      } catch (error) {
        if (error.code !== 'EAGAIN') return false;
        Atomics.wait(pause, 0, 0, 1);
      }
    }
    return true;
  };
  let post = (message) => parentPort.postMessage(message);
  let write = writeFd;
  const hooks = {};
  if (workerData.output === 'ring') {
    // An engine of zantor-annotate, whose thread never reads messages: standard output and the
    // end go where it looks (its standard error is the process's, as a child process's is).
    const { ringOutput, FAILED_STATUS } = require('./child-engines.cjs');
    const output = ringOutput(workerData);
    write = (fd, bytes) => (fd === 1 ? output.write(bytes) : writeFd(fd, bytes));
    post = (message) => {
      if (message.type === 'exit') output.end(message.status);
      if (message.type === 'error') {
        writeFd(2, Buffer.from(`${workerData.program}: ${message.message}\n`));
        output.end(FAILED_STATUS);
      }
      parentPort.postMessage(message);
    };
  }
  if (workerData.children) hooks.zantorChildren = require('./child-engines.cjs').openChildEngines();
  const start = () => startProgram(require(workerData.program), workerData, openInput(workerData), post, write, hooks);
  if (workerData.output !== 'ring') start();
  else {
    // No one would hear of the failure through the worker's error event.
    try {
      start();
    } catch (error) {
      post({ type: 'error', message: error.message });
    }
  }
}
