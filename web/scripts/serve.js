// Serves the page (the folder www/ beside this script, and nothing outside it) on the loopback
// address, cross-origin isolated so that the engine's worker gets its SharedArrayBuffer.
//   npm run serve            http://127.0.0.1:8080/
//   PORT=9000 npm run serve  another port (0: any free port; the address printed is the real one)
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.join(path.dirname(path.dirname(fileURLToPath(import.meta.url))), 'www');
const host = '127.0.0.1';
const port = Number(process.env.PORT ?? 8080);

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.cjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.map': 'application/json',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.wasm': 'application/wasm',
};

// Every answer carries the isolation headers, errors included.
function reply(response, status, headers, body) {
  response.writeHead(status, {
    'Cross-Origin-Opener-Policy': 'same-origin',
    'Cross-Origin-Embedder-Policy': 'require-corp',
    'Cross-Origin-Resource-Policy': 'same-origin',
    'X-Content-Type-Options': 'nosniff',
    'Cache-Control': 'no-cache',
    ...headers,
  });
  response.end(body);
}

// The file a request names, or a status: a path is refused when, decoded, it has a ".." segment
// or a backslash or NUL, or when it would still resolve outside the root.
function resolve(url) {
  const raw = url.split(/[?#]/, 1)[0];
  let decoded;
  try {
    decoded = decodeURIComponent(raw);
  } catch {
    return { status: 400 };
  }
  if (!decoded.startsWith('/') || /[\\\0]/.test(decoded)) return { status: 403 };
  if (decoded.split('/').includes('..')) return { status: 403 };
  const file = path.resolve(root, `.${decoded}`);
  if (file !== root && !file.startsWith(root + path.sep)) return { status: 403 };
  return { file };
}

const server = http.createServer((request, response) => {
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    reply(response, 405, { Allow: 'GET, HEAD' }, 'method not allowed\n');
    return;
  }
  const target = resolve(request.url);
  if (target.status) {
    reply(response, target.status, { 'Content-Type': 'text/plain' }, 'refused\n');
    return;
  }
  let file = target.file;
  fs.stat(file, (error, stats) => {
    if (!error && stats.isDirectory()) file = path.join(file, 'index.html');
    fs.readFile(file, (readError, body) => {
      if (readError) {
        reply(response, 404, { 'Content-Type': 'text/plain' }, 'not found\n');
        return;
      }
      const type = types[path.extname(file)] || 'application/octet-stream';
      reply(
        response,
        200,
        { 'Content-Type': type, 'Content-Length': body.length },
        request.method === 'HEAD' ? undefined : body,
      );
    });
  });
});

if (!fs.existsSync(path.join(root, 'index.html'))) {
  console.error(`No page in ${root}: build it first (npm run build)`);
  process.exit(1);
}
server.listen(port, host, () => {
  const address = server.address();
  console.log(`Serving Zantor at http://${address.address}:${address.port}/`);
});
