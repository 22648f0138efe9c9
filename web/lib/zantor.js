// Zantor in a worker, for pages and for Node.js: start the engine, send it lines, receive each
// line it writes, and end it.
//
//   import { startEngine } from 'zantor';
//   const engine = await startEngine({ onLine: (line) => console.log(line) });
//   await engine.uci();
//   await engine.isReady();
//   engine.send('position startpos moves e2e4');
//   const best = await engine.waitFor((line) => line.startsWith('bestmove'), () =>
//     engine.send('go depth 8'));
//   const status = await engine.quit(); // 1, as the console program's "quit"
//
// The engine reads its commands through a channel, chosen here: a ring in a SharedArrayBuffer
// (`engine.channel` 'ring': Node.js, and a cross-origin isolated page), else the page's service
// worker (`engine.channel` 'service-worker': give its URL as `serviceWorker`; WebKit, and a page
// on a host that sends no isolation headers). In a page the worker and program scripts are found
// by URL (`workerUrl`, `programUrl`).
import { createRing, RingWriter } from './ring.js';

const isNode = typeof process === 'object' && typeof process.versions?.node === 'string';
const encoder = new TextEncoder();

/** The code of the error `startEngine` rejects with when the browser gives the engine no channel. */
export const NO_CHANNEL = 'ZANTOR_NO_CHANNEL';
// How long a page waits for its newly registered service worker to take it over.
const TAKE_OVER_MS = 10000;
// On the service worker's channel, engines' workers start one at a time: WebKit lets the service
// worker answer only the first of several Workers started close together (the others' requests
// go to the network). Each waits for this, which settles once the worker started before it has
// had its first request answered by the service worker, or has ended.
let serviceWorkerTurn = Promise.resolve();

function noChannel(lack) {
  const error = new Error(
    `Zantor cannot run in this browser: it gives the page no SharedArrayBuffer (${
      isNode || self.crossOriginIsolated ? 'it has none at all' : 'the page is not served cross-origin isolated'
    }) and ${lack}.`,
  );
  error.code = NO_CHANNEL;
  return error;
}

function sharedMemoryWorks() {
  if (typeof SharedArrayBuffer !== 'function') return false;
  return isNode || self.crossOriginIsolated !== false;
}

/**
 * Registers the page's service worker (sw.js in the built page) and resolves once it controls the
 * page; rejects with a NO_CHANNEL error saying what the browser lacks.
 */
export async function registerServiceWorker(url) {
  if (!self.isSecureContext) {
    throw noChannel(
      'allows no service worker on a page served over plain http from another host than this computer (serve it over https)',
    );
  }
  if (!('serviceWorker' in navigator)) {
    throw noChannel('no service workers (a private window may turn them off)');
  }
  try {
    await navigator.serviceWorker.register(url);
  } catch (error) {
    throw noChannel(`refused the service worker ${url} (${error.message})`);
  }
  if (navigator.serviceWorker.controller) return navigator.serviceWorker.controller;
  // A first visit: the worker, once active, takes the page over when asked (clients.claim()).
  await new Promise((resolve, reject) => {
    const timer = setTimeout(() => {
      navigator.serviceWorker.removeEventListener('controllerchange', done);
      reject(noChannel(`did not let the service worker ${url} take over the page`));
    }, TAKE_OVER_MS);
    function done() {
      clearTimeout(timer);
      resolve();
    }
    navigator.serviceWorker.addEventListener('controllerchange', done, { once: true });
    navigator.serviceWorker.ready.then((registration) => {
      if (navigator.serviceWorker.controller) done();
      else registration.active.postMessage({ zantorTakeOver: true });
    });
  });
  return navigator.serviceWorker.controller;
}

// The host's side of the service worker's channel: bytes go to the service worker in order.
function serviceWorkerWriter(controller, id) {
  let closed = false;
  return {
    write(bytes) {
      if (!closed && bytes.length > 0) controller.postMessage({ zantorInput: { id, bytes } });
    },
    close() {
      if (closed) return;
      closed = true;
      controller.postMessage({ zantorInput: { id, close: true } });
    },
  };
}

// Picks the channel: the ring first; `options.channel` may ask for one.
async function openChannel(options) {
  const wanted = options.channel;
  if (wanted !== undefined && wanted !== 'ring' && wanted !== 'service-worker') {
    throw new Error(`unknown channel ${wanted}: 'ring' or 'service-worker'`);
  }
  if (wanted !== 'service-worker' && sharedMemoryWorks()) {
    const ring = createRing();
    return { name: 'ring', config: { ring }, input: new RingWriter(ring) };
  }
  if (wanted === 'ring') throw noChannel('the ring was asked for');
  if (isNode) throw noChannel('Node.js has no service workers');
  if (!options.serviceWorker && !navigator.serviceWorker?.controller) {
    throw noChannel('the page named no service worker to carry the input instead');
  }
  const controller = options.serviceWorker
    ? await registerServiceWorker(options.serviceWorker)
    : navigator.serviceWorker.controller;
  const id = Array.from(crypto.getRandomValues(new Uint8Array(12)), (byte) => byte.toString(16).padStart(2, '0')).join(
    '',
  );
  const inputUrl = new URL(`__zantor-input/${id}`, controller.scriptURL).href;
  return { name: 'service-worker', config: { inputUrl }, input: serviceWorkerWriter(controller, id) };
}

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
 * `channel` ('ring' or 'service-worker') asks for a channel instead of the first that works;
 * `serviceWorker` is the URL of the page's service worker, for the second.
 * Resolves with the engine: { send, waitFor, uci, isReady, end, quit, terminate, exited, channel,
 * error }; rejects with an error whose `code` is NO_CHANNEL when the browser gives the engine no
 * channel (its message says what the browser lacks, for a person to read).
 */
export async function startEngine(options = {}) {
  const channel = await openChannel(options);
  // The ring needs no turn; on the service worker's channel the next engine waits for this one.
  let connected = () => {};
  if (channel.name === 'service-worker') {
    const turn = serviceWorkerTurn;
    serviceWorkerTurn = new Promise((resolve) => (connected = resolve));
    await turn;
  }
  const input = channel.input;
  const listeners = new Set();
  const decoders = { 1: lineDecoder(), 2: lineDecoder() };
  const partial = { 1: [], 2: [] };
  let resolveExit;
  const exited = new Promise((resolve) => (resolveExit = resolve));
  let status = null;
  let failure = null;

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
    failure = error;
    // Nothing reads the input any more.
    input.close();
    if (error) options.onError?.(String(error.message || error));
    resolveExit(status);
    connected();
  }

  // A worker that cannot be made at all hands the turn on too.
  let terminate;
  try {
    terminate = await startWorker(
      { name: options.program || 'zantor', args: options.args || [], ...channel.config, output: 'message' },
      options,
      (message) => {
        if (message.type === 'output') receive(message.fd, message.bytes);
        else if (message.type === 'channel') connected();
        else if (message.type === 'exit') {
          finish(message.status, null);
          // A page's worker outlives its program; a Node.js worker thread has ended already.
          if (!isNode) terminate();
        } else if (message.type === 'error') finish(null, new Error(message.message));
      },
      finish,
    );
  } catch (error) {
    connected();
    throw error;
  }

  const engine = {
    /** Resolves with the program's exit status: 1 after "quit", 0 after `end()`, -1 on a failure. */
    exited,

    /** How commands reach the engine: 'ring' or 'service-worker'. */
    channel: channel.name,

    /** Why the engine ended, once it has ended through a failure (its worker died); else null. */
    get error() {
      return failure;
    },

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
     * Sends "uci" and resolves with the engine's reply (its name, author and options), the lines
     * up to and including "uciok ".
     */
    async uci(waitOptions) {
      const reply = [];
      await engine.waitFor(
        (line) => {
          reply.push(line);
          return line === 'uciok ';
        },
        () => engine.send('uci'),
        waitOptions,
      );
      return reply;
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
