// Shared by the package's tests: starting the page's server on a free port.
import { spawn } from 'node:child_process';
import { fileURLToPath } from 'node:url';

export const webFolder = fileURLToPath(new URL('..', import.meta.url));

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
