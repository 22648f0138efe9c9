'use strict';
// Runs one of Zantor's WebAssembly programs in a worker: a Node.js worker thread or a page's
// classic Web Worker. The program reads its input from the shared ring and blocks in it, so the
// worker's own event loop never runs again once the program has started: everything it needs
// comes in the start message (or the worker data), and output leaves synchronously.
//
// Output goes byte for byte (Emscripten's default output would decode it as UTF-8 and split it
// into lines): either written straight to the process's descriptors (the Node console
// programs) or posted to the host as { type: 'output', fd, bytes } chunks. The end is posted
// as { type: 'exit', status } before the worker stops.

const LINE_FEED = 10;

function startProgram(create, config, post, writeFd) {
  const pending = { 1: [], 2: [] };

  function flush(fd) {
    const bytes = pending[fd];
    if (bytes.length === 0) return;
    pending[fd] = [];
    const chunk = Uint8Array.from(bytes);
    if (config.output === 'fd') writeFd(fd, chunk);
    else post({ type: 'output', fd, bytes: chunk });
  }

  // Emscripten hands each byte over separately, as a signed char.
  function device(fd) {
    return (byte) => {
      pending[fd].push(byte & 0xff);
      if ((byte & 0xff) === LINE_FEED) flush(fd);
    };
  }

  return create({
    arguments: config.args || [],
    zantorRing: config.ring,
    zantorFlush: () => {
      flush(1);
      flush(2);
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
  // A page's Web Worker: the start message names the program's script.
  self.onmessage = (event) => {
    self.onmessage = null;
    const config = event.data;
    importScripts(config.program);
    startProgram(self.createZantorProgram, config, (message) => self.postMessage(message), null);
  };
} else {
  const { workerData, parentPort } = require('node:worker_threads');
  const fs = require('node:fs');
  // A pipe may be non-blocking: wait for room instead of losing output.
  const pause = new Int32Array(new SharedArrayBuffer(4));
  const writeFd = (fd, bytes) => {
    let offset = 0;
    while (offset < bytes.length) {
      try {
        offset += fs.writeSync(fd, bytes, offset, bytes.length - offset);
      } catch (error) {
        if (error.code !== 'EAGAIN') return;
        Atomics.wait(pause, 0, 0, 1);
      }
    }
  };
  startProgram(require(workerData.program), workerData, (message) => parentPort.postMessage(message), writeFd);
}
