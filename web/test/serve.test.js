// The page's server: cross-origin isolation headers on every answer, loopback only, and no file
// outside its folder whatever the path says.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import http from 'node:http';
import { startServer } from './helpers.js';

let server;
before(async () => {
  server = await startServer();
});
after(() => server.stop());

// Sends the path as written: no client-side normalisation of "..".
function get(path, method = 'GET') {
  const { hostname, port } = new URL(server.url);
  return new Promise((resolve, reject) => {
    const request = http.request({ hostname, port, path, method }, (response) => {
      let body = '';
      response.on('data', (chunk) => (body += chunk));
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body }));
    });
    request.on('error', reject);
    request.end();
  });
}

test('listens on the loopback address', () => {
  assert.match(server.url, /^http:\/\/127\.0\.0\.1:\d+\/$/);
});

const served = [
  { path: '/', type: /text\/html/, contains: '<title>Play Zantor</title>' },
  { path: '/index.html', type: /text\/html/, contains: 'app.js' },
  { path: '/engine-worker.js', type: /javascript/, contains: 'importScripts' },
  { path: '/zantor.js', type: /javascript/, contains: 'createZantorProgram' },
  { path: '/assets/pieces/standard.svg', type: /image\/svg/, contains: '<svg' },
];
for (const { path, type, contains } of served) {
  test(`serves ${path} cross-origin isolated`, async () => {
    const answer = await get(path);
    assert.equal(answer.status, 200);
    assert.match(answer.headers['content-type'], type);
    assert.equal(answer.headers['cross-origin-opener-policy'], 'same-origin');
    assert.equal(answer.headers['cross-origin-embedder-policy'], 'require-corp');
    assert.ok(answer.body.includes(contains), `${path} lacks ${contains}`);
  });
}

test('a missing file is 404, still with the isolation headers', async () => {
  const answer = await get('/no-such-file.js');
  assert.equal(answer.status, 404);
  assert.equal(answer.headers['cross-origin-opener-policy'], 'same-origin');
  assert.equal(answer.headers['cross-origin-embedder-policy'], 'require-corp');
});

// package.json sits one folder above the served one; scripts/serve.js beside it. Each path with
// the status docs/web.md gives it: 403 for one that climbs out, encoded or not, or with a
// backslash or a NUL byte; 404 for one that, decoded once, names no file.
const climbing = [
  ['/../package.json', 403],
  ['/../../web/package.json', 403],
  ['/assets/../../package.json', 403],
  ['/%2e%2e/package.json', 403],
  ['/%2E%2E/package.json', 403],
  ['/..%2fpackage.json', 403],
  ['/%2e%2e%2fpackage.json', 403],
  ['/assets/%2e%2e/%2e%2e/package.json', 403],
  ['/..%5cpackage.json', 403],
  ['/%2e%2e%5cpackage.json', 403],
  ['/..\\package.json', 403],
  ['/index.html%00.js', 403],
  ['/../scripts/serve.js', 403],
  // Decoded once this is a folder named "%2e%2e", which the served folder does not have.
  ['/%252e%252e/package.json', 404],
];
for (const [path, status] of climbing) {
  test(`answers the climbing path ${path} with ${status}`, async () => {
    const answer = await get(path);
    assert.equal(answer.status, status);
    assert.ok(!answer.body.includes('"name": "zantor"'), 'package.json leaked');
    assert.ok(!answer.body.includes('createServer'), 'the server script leaked');
  });
}

// A percent sign not followed by two hex digits, or escapes that are no UTF-8, cannot be
// decoded: the request is malformed, not a missing file.
const malformed = ['/%', '/%zz', '/index.html%', '/%e0%a4%a', '/%c3%28', '/%ff.js'];
for (const path of malformed) {
  test(`answers the undecodable path ${path} with 400, still isolated`, async () => {
    const answer = await get(path);
    assert.equal(answer.status, 400);
    assert.equal(answer.headers['cross-origin-opener-policy'], 'same-origin');
    assert.equal(answer.headers['cross-origin-embedder-policy'], 'require-corp');
  });
}

test('HEAD answers without a body; other methods are refused', async () => {
  const head = await get('/index.html', 'HEAD');
  assert.equal(head.status, 200);
  assert.equal(head.body, '');
  const post = await get('/index.html', 'POST');
  assert.equal(post.status, 405);
});
