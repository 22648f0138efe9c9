// Zantor in a worker, for pages and for Node.js: start the engine, send it lines, receive each
// line it writes, and end it.
//
//   import { startEngine } from 'zantor';
//   const engine = await startEngine({ onLine: (line) => console.log(line) });
//   await engine.isReady();
//   engine.send('position startpos moves e2e4');
//   const best = await engine.waitFor((line) => line.startsWith('bestmove'), () =>
//     engine.send('go depth 8'));
//   const status = await engine.quit(); // 1, as the console program's "quit"
//
// In a page the engine needs SharedArrayBuffer, so the page must be cross-origin isolated
// (served with Cross-Origin-Opener-Policy: same-origin and Cross-Origin-Embedder-Policy:
// require-corp), and the worker and program scripts are found by URL (`workerUrl`,
// `programUrl`).
import { createRing, RingWriter } from './ring.js';

const isNode = typeof process === 'object' && typeof process.versions?.node === 'string';
const encoder = new TextEncoder();

// The engine writes ASCII, except the hash table's three messages in Windows-1251.
function lineDecoder() {
  try {
    return new TextDecoder('windows-1251');
  } catch {
    return new TextDecoder('latin1');
  }
}

// Starts the worker: a Node.js worker thread, or a page's classic Web Worker.
async function startWorker(config, options, onMessage, onEnd) {
  if (isNode) {
    const { Worker } = await import('node:worker_threads');
    const { fileURLToPath } = await import('node:url');
    const program = options.programUrl
      ? fileURLToPath(options.programUrl)
      : fileURLToPath(new URL(`../dist/${config.name}.cjs`, import.meta.url));
    const worker = new Worker(options.workerUrl || new URL('./engine-worker.cjs', import.meta.url), {
      workerData: { ...config, program },
    });
    worker.on('message', onMessage);
    worker.on('error', (error) => onEnd(null, error));
    worker.on('exit', (code) => onEnd(code, null));
    return () => worker.terminate();
  }
  const worker = new Worker(options.workerUrl || 'engine-worker.js');
  worker.onmessage = (event) => onMessage(event.data);
  worker.onerror = (event) => {
    event.preventDefault();
    onEnd(null, new Error(event.message || 'the engine worker failed'));
  };
  const program = new URL(options.programUrl || `${config.name}.js`, location.href).href;
  worker.postMessage({ ...config, program });
  return () => worker.terminate();
}

/**
 * Starts Zantor (or, with `program`, 'zantor-perft' or 'zantor-bench' and their `args`).
 * `onLine(text)` receives every output line without its line end, empty lines included (one
 * follows "readyok "); `onError(text)` the lines of standard error.
 * Resolves with the engine: { send, waitFor, isReady, end, quit, terminate, exited }.
 */
export async function startEngine(options = {}) {
  if (typeof SharedArrayBuffer !== 'function') {
    throw new Error('SharedArrayBuffer is missing: serve the page cross-origin isolated');
  }
  const ring = createRing();
  const input = new RingWriter(ring);
  const listeners = new Set();
  const decoders = { 1: lineDecoder(), 2: lineDecoder() };
  const partial = { 1: [], 2: [] };
  let resolveExit;
  const exited = new Promise((resolve) => (resolveExit = resolve));
  let status = null;

  function deliver(fd, text) {
    if (fd === 2) {
      options.onError?.(text);
      return;
    }
    options.onLine?.(text);
    for (const listener of [...listeners]) listener(text);
  }

  // Output arrives as byte chunks; lines are cut here, so a line split across chunks is whole.
  function receive(fd, bytes) {
    let start = 0;
    for (let i = 0; i < bytes.length; i++) {
      if (bytes[i] !== 10) continue;
      partial[fd].push(bytes.subarray(start, i));
      const parts = partial[fd];
      partial[fd] = [];
      const length = parts.reduce((sum, part) => sum + part.length, 0);
      const line = new Uint8Array(length);
      let offset = 0;
      for (const part of parts) {
        line.set(part, offset);
        offset += part.length;
      }
      deliver(fd, decoders[fd].decode(line));
      start = i + 1;
    }
    if (start < bytes.length) partial[fd].push(bytes.slice(start));
  }

  function finish(code, error) {
    if (status !== null) return;
    status = error ? -1 : code;
    if (error) options.onError?.(String(error.message || error));
    resolveExit(status);
  }

  const terminate = await startWorker(
    { name: options.program || 'zantor', args: options.args || [], ring, output: 'message' },
    options,
    (message) => {
      if (message.type === 'output') receive(message.fd, message.bytes);
      else if (message.type === 'exit') {
        finish(message.status, null);
        // A page's worker outlives its program; a Node.js worker thread has ended already.
        if (!isNode) terminate();
      } else if (message.type === 'error') finish(null, new Error(message.message));
    },
    finish,
  );

  const engine = {
    /** Resolves with the program's exit status: 1 after "quit", 0 after `end()`. */
    exited,

    /** Sends one command; the line end is added here. */
    send(line) {
      input.write(encoder.encode(`${line}\n`));
    },

    /**
     * Resolves with the first line from now on that `test` accepts. `action` runs after the
     * listener is in place, so a reply cannot slip past; rejects if the engine ends first or
     * after `timeout` ms (0: never).
     */
    waitFor(test, action, { timeout = 0 } = {}) {
      return new Promise((resolve, reject) => {
        let timer = null;
        const done = () => {
          listeners.delete(listener);
          if (timer) clearTimeout(timer);
        };
        const listener = (line) => {
          if (!test(line)) return;
          done();
          resolve(line);
        };
        listeners.add(listener);
        exited.then((code) => {
          if (!listeners.has(listener)) return;
          done();
          reject(new Error(`the engine ended (status ${code})`));
        });
        if (timeout > 0) {
          timer = setTimeout(() => {
            done();
            reject(new Error('the engine did not answer in time'));
          }, timeout);
        }
        action?.();
      });
    },

    /**
     * Sends "isready" and resolves once the engine has answered "readyok " and the empty line
     * that follows it, so that empty line is not taken for the answer to a later command.
     */
    async isReady(waitOptions) {
      let seenReady = false;
      await engine.waitFor(
        (line) => {
          if (seenReady) return line === '';
          seenReady = line === 'readyok ';
          return false;
        },
        () => engine.send('isready'),
        waitOptions,
      );
    },

    /** Closes the input (the end of input): the engine finishes and ends with status 0. */
    end() {
      input.close();
      return exited;
    },

    /** Sends "quit": the engine ends with status 1. */
    quit() {
      engine.send('quit');
      return exited;
    },

    /** Stops the worker at once, whatever it is doing. */
    terminate() {
      terminate();
      finish(-1, null);
      return exited;
    },
  };
  return engine;
}
