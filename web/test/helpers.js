// Shared by the package's tests: starting the page's server on a free port, and the expected
// values from their one home.
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import { fileURLToPath } from 'node:url';

export const webFolder = fileURLToPath(new URL('..', import.meta.url));

export const startFen = 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1';

/**
 * The replies and the bench signature of tests/expected_output.h as Buffers by name, as the
 * zantor-expected-values program prints them (CTest names it in ZANTOR_EXPECTED_VALUES).
 */
export function expectedValues() {
  const program = process.env.ZANTOR_EXPECTED_VALUES;
  if (!program) throw new Error('ZANTOR_EXPECTED_VALUES must name zantor-expected-values (CTest sets it)');
  const values = {};
  for (const line of execFileSync(program, { encoding: 'latin1' }).split('\n')) {
    const [name, hex] = line.split(' ');
    if (name) values[name] = Buffer.from(hex, 'hex');
  }
  return values;
}

/** The lines a reply's bytes arrive as through the API's onLine, decoded as the API decodes them. */
export function linesOf(bytes, encoding = 'latin1') {
  return new TextDecoder(encoding).decode(bytes).split('\n').slice(0, -1);
}

/** The published perft counts of a position of tests/data/classic.epd at depth 1, 2, ... */
export function perftCounts(fen) {
  const epd = fs.readFileSync(new URL('../../tests/data/classic.epd', import.meta.url), 'latin1');
  for (const line of epd.split('\n')) {
    const [position, ...depths] = line.split(';');
    if (position === fen) return depths.map((depth) => Number(depth.split(' ')[1]));
  }
  throw new Error(`tests/data/classic.epd has no line for ${fen}`);
}

/** Starts scripts/serve.js on a free port; resolves with { url, stop }; stop() resolves once it has ended. */
export function startServer() {
  return new Promise((resolve, reject) => {
    const server = spawn(process.execPath, ['scripts/serve.js'], {
      cwd: webFolder,
      env: { ...process.env, PORT: '0' },
      stdio: ['ignore', 'pipe', 'inherit'],
    });
    let output = '';
    const ended = new Promise((done) => server.once('exit', done));
    server.stdout.on('data', (chunk) => {
      output += chunk;
      const found = output.match(/Serving Zantor at (http:\/\/[^/\s]+\/)/);
      if (found) {
        resolve({
          url: found[1],
          stop: () => {
            server.kill();
            return ended;
          },
        });
      }
    });
    server.on('exit', (code) => reject(new Error(`the server ended (${code}): ${output}`)));
  });
}

/**
 * Serves the built page (www/) with Python's plain static server, as a host that sends no special
 * headers would; resolves with { url, stop } as startServer does.
 */
export function startStaticServer() {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1', '0'], {
      cwd: new URL('../www/', import.meta.url),
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    let output = '';
    const ended = new Promise((done) => server.once('exit', done));
    server.stdout.on('data', (chunk) => {
      output += chunk;
      const found = output.match(/Serving HTTP on \S+ port (\d+)/);
      if (found) {
        resolve({
          url: `http://127.0.0.1:${found[1]}/`,
          stop: () => {
            server.kill();
            return ended;
          },
        });
      }
    });
    // The server logs each request on standard error: read it, so that it never fills.
    server.stderr.resume();
    server.on('exit', (code) => reject(new Error(`the static server ended (${code}): ${output}`)));
  });
}
