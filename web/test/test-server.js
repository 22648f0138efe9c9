// The browser suite's server: a pass-through in front of the page's real server (scripts/serve.js
// or a plain static server) that gives the suite what a browser's driver may lack, so that every
// browser runs the same cases. Nothing of it reaches web/www or the page users get.
//   - scripts put before the page's own: each HTML document it passes on gets them, inline, first
//     in its head (WebDriver's classic protocol, which drives WebKit, cannot add one);
//   - a page that shows the real page in a frame of a given size (MiniBrowser's window cannot be
//     as narrow as a phone);
//   - the requests that failed: an answer of status 400 or more, or no answer from the real server.
// Every other byte, status and header passes unchanged, but for HTML: it loses its validators
// (ETag, Last-Modified), so that a browser never revalidates a document whose scripts have changed
// since and reuses its old copy.
//
//   const server = await startTestServer(await startServer());
//   const undo = server.beforePage(() => delete globalThis.SharedArrayBuffer);
//   await driver.goto(server.frame(390, 844));
//   server.failed   // ['404 GET /missing.css', ...]
import http from 'node:http';

const TEST_PATH = '/__zantor-test/';
const FRAME_PATH = `${TEST_PATH}frame.html`;
// Hop-by-hop headers belong to one connection, not to the answer.
const HOP_BY_HOP = new Set(['connection', 'keep-alive', 'transfer-encoding', 'upgrade', 'proxy-connection']);
const VALIDATORS = new Set(['etag', 'last-modified', 'content-length']);

// Raw header pairs as a flat [name, value, ...] list without the names in `drop`.
function headerList(raw, drop) {
  const kept = [];
  for (let at = 0; at < raw.length; at += 2) {
    if (!drop.has(raw[at].toLowerCase())) kept.push(raw[at], raw[at + 1]);
  }
  return kept;
}

// The scripts go first in the head, before any script of the page's own.
function withScripts(html, scripts) {
  if (scripts.length === 0) return html;
  const head = html.match(/<head[^>]*>/i);
  if (!head) throw new Error('an HTML document without a <head> to put the scripts in');
  const at = head.index + head[0].length;
  // "</script" inside a script's text would end its element early.
  const tags = scripts.map(({ source }) => `<script>${source.replace(/<\/script/gi, '<\\/script')}</script>`).join('');
  return html.slice(0, at) + tags + html.slice(at);
}

// The real page at the top left corner of a page of its own, in a frame of the size given. Its
// empty icon keeps a browser from asking for /favicon.ico, which the page does not have.
function framePage(width, height) {
  return `<!doctype html>
<html lang="en">
  <head>
    <meta charset="utf-8" />
    <title>Zantor in a frame</title>
    <link rel="icon" href="data:," />
  </head>
  <body style="margin: 0">
    <iframe src="/" style="position: absolute; left: 0; top: 0; width: ${width}px; height: ${height}px; border: 0"></iframe>
  </body>
</html>
`;
}

/**
 * Starts the test server in front of `upstream` ({ url, stop } as helpers.js starts them); resolves
 * with { url, stop, beforePage, frame, failed }. stop() ends both servers.
 */
export function startTestServer(upstream) {
  const target = new URL(upstream.url);
  const scripts = [];
  const failed = [];

  // Asks the real server; resolves with its answer, its body whole.
  const ask = (method, path, headers) =>
    new Promise((resolve, reject) => {
      const request = http.request(
        { host: target.hostname, port: target.port, method, path, headers: { ...headers, host: target.host } },
        (answer) => {
          const chunks = [];
          answer.on('data', (chunk) => chunks.push(chunk));
          answer.on('end', () => resolve({ answer, body: Buffer.concat(chunks) }));
          answer.on('error', reject);
        },
      );
      request.on('error', reject);
      request.end();
    });

  const server = http.createServer(async (request, response) => {
    const what = `${request.method} ${request.url}`;
    try {
      const url = new URL(request.url, 'http://test');
      if (url.pathname === FRAME_PATH) {
        // Served as the page itself is: the real server's headers for "/" (its isolation headers).
        const { answer } = await ask('HEAD', '/', {});
        const body = Buffer.from(
          withScripts(
            framePage(Number(url.searchParams.get('width')), Number(url.searchParams.get('height'))),
            scripts,
          ),
        );
        const headers = headerList(answer.rawHeaders, new Set([...HOP_BY_HOP, ...VALIDATORS, 'content-type']));
        response.writeHead(200, [
          ...headers,
          'Content-Type',
          'text/html; charset=utf-8',
          'Content-Length',
          body.length,
        ]);
        response.end(body);
        return;
      }
      const headers = { ...request.headers };
      for (const name of HOP_BY_HOP) delete headers[name];
      // Request bodies: the page sends none (its server answers GET and HEAD only).
      const { answer, body } = await ask(request.method, request.url, headers);
      if (answer.statusCode >= 400) failed.push(`${answer.statusCode} ${what}`);
      const html = /^text\/html/i.test(answer.headers['content-type'] ?? '') && request.method === 'GET';
      const sent = html ? Buffer.from(withScripts(body.toString('utf8'), scripts)) : body;
      const kept = headerList(answer.rawHeaders, html ? new Set([...HOP_BY_HOP, ...VALIDATORS]) : HOP_BY_HOP);
      if (html) kept.push('Content-Length', sent.length);
      response.writeHead(answer.statusCode, answer.statusMessage, kept);
      response.end(request.method === 'HEAD' ? undefined : sent);
    } catch (error) {
      failed.push(`no answer to ${what}: ${error.message}`);
      response.writeHead(502, { 'Content-Type': 'text/plain' });
      response.end(`${error.message}\n`);
    }
  });

  return new Promise((resolve, reject) => {
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const url = `http://127.0.0.1:${server.address().port}/`;
      resolve({
        url,
        failed,
        /** Puts `(fn)(...args)` into every HTML document from now on, before the page's own scripts; returns its undoing. */
        beforePage(fn, ...args) {
          const script = { source: `(${fn})(...${JSON.stringify(args)});` };
          scripts.push(script);
          return () => {
            const at = scripts.indexOf(script);
            if (at >= 0) scripts.splice(at, 1);
          };
        },
        /** The URL of a page that shows the real page in a frame of width x height at its top left corner. */
        frame: (width, height) => new URL(`${FRAME_PATH}?width=${width}&height=${height}`, url).href,
        async stop() {
          server.closeAllConnections();
          await Promise.all([new Promise((done) => server.close(done)), upstream.stop()]);
        },
      });
    });
  });
}
