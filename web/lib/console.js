// Runs one of the WebAssembly programs as a Node.js console program: standard input goes into
// the engine's ring, the worker writes standard output and error itself, and the process ends
// with the program's own status (1 after "quit", 0 at the end of input).
import { Worker } from 'node:worker_threads';
import { fileURLToPath } from 'node:url';
import { createRing, RingWriter } from './ring.js';

/** Path of a built program ('zantor', 'zantor-perft', 'zantor-bench' or 'zantor-annotate'). */
export function programPath(name) {
  return fileURLToPath(new URL(`../dist/${name}.cjs`, import.meta.url));
}

// childEngines: the program starts engines of its own (zantor-annotate, lib/child-engines.cjs).
export function runConsole(name, args, { readsInput = true, childEngines = false } = {}) {
  const ring = createRing();
  const input = new RingWriter(ring);
  const worker = new Worker(new URL('./engine-worker.cjs', import.meta.url), {
    workerData: { program: programPath(name), ring, args, output: 'fd', children: childEngines },
  });
  let status = null;
  worker.on('message', (message) => {
    if (message.type === 'exit') status = message.status;
    if (message.type === 'error') {
      process.stderr.write(`${name}: ${message.message}\n`);
      status = 70;
    }
  });
  worker.on('error', (error) => {
    process.stderr.write(`${name}: ${error.stack || error}\n`);
    process.exit(70);
  });
  worker.on('exit', (code) => process.exit(status ?? code));

  if (readsInput) {
    process.stdin.on('data', (chunk) => {
      input.write(new Uint8Array(chunk));
      // Input the program has no room for yet is read on only once it has taken it, so that a
      // long stream of games piped in is not held in memory.
      if (input.held > 0) {
        process.stdin.pause();
        input.onDrained = () => process.stdin.resume();
      }
    });
    process.stdin.on('end', () => input.close());
    // A closed or broken input is the end of input, as for the native program.
    process.stdin.on('error', () => input.close());
  } else {
    input.close();
  }
}
