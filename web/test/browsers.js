// The browser suite's drivers: one small interface over Chromium and Firefox ESR (puppeteer-core;
// Firefox over WebDriver BiDi) and WebKit (WebKitWebDriver starting MiniBrowser under Xvfb, over
// the plain WebDriver protocol through fetch), so that a case is written once for all three.
// Only Debian's browsers are started; nothing is downloaded.
//
//   const driver = await openBrowser('webkit');
//   await driver.goto(url);
//   await driver.waitFor(() => document.body.dataset.engine === 'ready');
//   await driver.click('#analyse');
//   driver.problems   // console errors, page errors and failed requests seen so far
//   driver.onNewDocument   // null where the browser cannot run a script before the page's own
//
// Functions given to evaluate and waitFor run in the page: they see only their arguments, which
// must survive JSON, as must what they return.
// Environment: ZANTOR_CHROMIUM (default /usr/bin/chromium), ZANTOR_FIREFOX (default
// /usr/bin/firefox-esr), ZANTOR_WEBKIT_DRIVER (default /usr/bin/WebKitWebDriver),
// ZANTOR_MINIBROWSER (default Debian's MiniBrowser of WebKitGTK 4.1).
import { spawn } from 'node:child_process';
import net from 'node:net';
import puppeteer from 'puppeteer-core';

export const BROWSERS = ['chromium', 'firefox', 'webkit'];

/** How long a wait lasts before it fails. */
export const WAIT_MS = 120000;

const MINIBROWSER = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

/** Starts a browser by name and resolves with its driver; `touch` makes it a phone's screen. */
export function openBrowser(name, { width = 1200, height = 820, touch = false } = {}) {
  if (name === 'chromium' || name === 'firefox') return openPuppeteer(name, { width, height, touch });
  if (name === 'webkit') return openWebKit({ width, height });
  throw new Error(`no browser ${name}: ${BROWSERS.join(', ')}`);
}

// ---- Chromium and Firefox: puppeteer-core ----

async function openPuppeteer(name, viewport) {
  const browser = await puppeteer.launch(
    name === 'firefox'
      ? { browser: 'firefox', executablePath: process.env.ZANTOR_FIREFOX || '/usr/bin/firefox-esr', headless: true }
      : {
          executablePath: process.env.ZANTOR_CHROMIUM || '/usr/bin/chromium',
          headless: true,
          args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage'],
        },
  );
  const page = await browser.newPage();
  const problems = [];
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console: ${message.text()}`);
  });
  page.on('pageerror', (error) => problems.push(`page: ${error.message}`));
  // A request cancelled (the page reloading under a waiting read, say) has not failed.
  page.on('requestfailed', (request) => {
    const reason = request.failure()?.errorText ?? '';
    if (!/ABORTED/.test(reason)) problems.push(`request: ${request.url()} (${reason})`);
  });
  const setViewport = ({ width, height, touch = false }) =>
    page.setViewport({ width, height, isMobile: touch, hasTouch: touch, deviceScaleFactor: touch ? 2 : 1 });
  await setViewport(viewport);

  const driver = {
    name,
    problems,
    async goto(url) {
      await page.goto(url, { waitUntil: 'load' });
    },
    async reload() {
      await page.reload({ waitUntil: 'load' });
    },
    evaluate: (fn, ...args) => page.evaluate(fn, ...args),
    /** Runs fn in every document from now on, before its own scripts; resolves with its undoing. */
    async onNewDocument(fn, ...args) {
      const { identifier } = await page.evaluateOnNewDocument(fn, ...args);
      return () => page.removeScriptToEvaluateOnNewDocument(identifier);
    },
    async waitFor(fn, ...args) {
      const handle = await page.waitForFunction(fn, { timeout: WAIT_MS, polling: 10 }, ...args);
      return handle.jsonValue();
    },
    async clickAt(x, y) {
      await page.mouse.click(x, y);
    },
    async tapAt(x, y) {
      await page.touchscreen.tap(x, y);
    },
    setViewport,
    async screenshot(path) {
      await page.screenshot({ path });
    },
    async close() {
      await browser.close();
    },
  };
  return withElementActions(driver);
}

// ---- WebKit: WebKitWebDriver and MiniBrowser under Xvfb ----

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// Starts Xvfb on a display it picks itself (-displayfd), so that parallel runs never collide.
function startXvfb() {
  return new Promise((resolve, reject) => {
    const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'], {
      stdio: ['ignore', 'ignore', 'pipe', 'pipe'],
    });
    let errors = '';
    let display = '';
    xvfb.stderr.on('data', (chunk) => (errors += chunk));
    xvfb.stdio[3].on('data', (chunk) => {
      display += chunk;
      if (display.includes('\n')) resolve({ display: `:${display.trim()}`, stop: () => xvfb.kill() });
    });
    xvfb.on('error', reject);
    xvfb.on('exit', (code) => reject(new Error(`Xvfb ended (${code}): ${errors}`)));
  });
}

// The driver answers once it listens; until then a request is refused.
async function startWebKitDriver(display) {
  const port = await freePort();
  const process_ = spawn(process.env.ZANTOR_WEBKIT_DRIVER || 'WebKitWebDriver', [`--port=${port}`], {
    env: { ...process.env, DISPLAY: display },
    stdio: ['ignore', 'ignore', 'inherit'],
  });
  const ended = new Promise((resolve) => process_.on('exit', resolve));
  const base = `http://127.0.0.1:${port}`;
  for (;;) {
    const status = await Promise.race([
      fetch(`${base}/status`).then(
        (response) => response.ok,
        () => false,
      ),
      ended.then((code) => {
        throw new Error(`WebKitWebDriver ended (${code})`);
      }),
    ]);
    if (status) return { base, stop: () => process_.kill() };
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

async function openWebKit({ width, height }) {
  const xvfb = await startXvfb();
  let webDriver;
  let session;
  try {
    webDriver = await startWebKitDriver(xvfb.display);
    const call = async (method, path, body) => {
      const response = await fetch(`${webDriver.base}${path}`, {
        method,
        headers: { 'Content-Type': 'application/json' },
        body: body === undefined ? undefined : JSON.stringify(body),
      });
      const { value } = await response.json();
      if (value && value.error) throw new Error(`WebDriver ${path}: ${value.error}: ${value.message}`);
      return value;
    };
    const created = await call('POST', '/session', {
      capabilities: {
        alwaysMatch: {
          'webkitgtk:browserOptions': { binary: process.env.ZANTOR_MINIBROWSER || MINIBROWSER, args: ['--automation'] },
        },
      },
    });
    session = { id: created.sessionId, call };
  } catch (error) {
    webDriver?.stop();
    xvfb.stop();
    throw error;
  }
  const { id, call } = session;
  await call('POST', `/session/${id}/timeouts`, { script: WAIT_MS + 10000, pageLoad: WAIT_MS });
  const problems = [];

  // WebDriver's classic protocol has no console events: the page's errors are gathered in the
  // page from its load on (a hook added after each navigation) and read back when asked for.
  const watch = `
    if (!window.__zantorProblems) {
      window.__zantorProblems = [];
      const error = console.error.bind(console);
      console.error = (...args) => { window.__zantorProblems.push('console: ' + args.join(' ')); error(...args); };
      addEventListener('error', (event) => window.__zantorProblems.push('page: ' + event.message));
      addEventListener('unhandledrejection', (event) =>
        window.__zantorProblems.push('page: ' + (event.reason && event.reason.message || event.reason)));
    }`;
  async function collect() {
    const found = await call('POST', `/session/${id}/execute/sync`, {
      script: 'const found = window.__zantorProblems || []; window.__zantorProblems = []; return found;',
      args: [],
    });
    problems.push(...found);
  }
  const watchPage = () => call('POST', `/session/${id}/execute/sync`, { script: watch, args: [] });

  // Runs fn in the page; a promise it returns is awaited there.
  async function evaluate(fn, ...args) {
    const result = await call('POST', `/session/${id}/execute/async`, {
      script: `const done = arguments[arguments.length - 1];
        const args = Array.prototype.slice.call(arguments, 0, -1);
        Promise.resolve().then(() => (${fn}).apply(null, args)).then(
          (value) => done({ value: value === undefined ? null : value }),
          (error) => done({ error: String(error && error.stack || error) }));`,
      args,
    });
    if (result.error) throw new Error(`in the page: ${result.error}`);
    return result.value;
  }

  // Pointer actions at viewport coordinates: a mouse click or a touch tap.
  const pointerAt = (pointerType) => (x, y) =>
    call('POST', `/session/${id}/actions`, {
      actions: [
        {
          type: 'pointer',
          id: pointerType,
          parameters: { pointerType },
          actions: [
            { type: 'pointerMove', x: Math.round(x), y: Math.round(y), origin: 'viewport' },
            { type: 'pointerDown', button: 0 },
            { type: 'pointerUp', button: 0 },
          ],
        },
      ],
    });

  // The window's size is set so that the page's viewport has the size asked for.
  async function setViewport({ width: wantedWidth, height: wantedHeight }) {
    const rect = await call('GET', `/session/${id}/window/rect`);
    const inner = await evaluate(() => [innerWidth, innerHeight]);
    await call('POST', `/session/${id}/window/rect`, {
      width: wantedWidth + rect.width - inner[0],
      height: wantedHeight + rect.height - inner[1],
    });
  }

  const driver = {
    name: 'webkit',
    // WebDriver's classic protocol runs no script before a page's own.
    onNewDocument: null,
    get problems() {
      return problems;
    },
    async goto(url) {
      await call('POST', `/session/${id}/url`, { url });
      await watchPage();
    },
    async reload() {
      await collect();
      await call('POST', `/session/${id}/refresh`, {});
      await watchPage();
    },
    evaluate,
    // Waits in the page, checking every few milliseconds, for fn to return a true value.
    async waitFor(fn, ...args) {
      const value = await evaluate(
        (source, args, timeout) =>
          new Promise((resolve, reject) => {
            const test = new Function(`return (${source}).apply(null, arguments);`);
            const deadline = Date.now() + timeout;
            // fn may return a promise: its value is what counts.
            (function check() {
              Promise.resolve()
                .then(() => test(...args))
                .then((value) => {
                  if (value) resolve(value);
                  else if (Date.now() > deadline) reject(new Error(`waited ${timeout} ms for ${source}`));
                  else setTimeout(check, 10);
                }, reject);
            })();
          }),
        String(fn),
        args,
        WAIT_MS,
      );
      await collect();
      return value;
    },
    clickAt: pointerAt('mouse'),
    tapAt: pointerAt('touch'),
    setViewport,
    async screenshot(path) {
      const { writeFile } = await import('node:fs/promises');
      await writeFile(path, Buffer.from(await call('GET', `/session/${id}/screenshot`), 'base64'));
    },
    async close() {
      try {
        await collect().catch(() => {});
        await call('DELETE', `/session/${id}`);
      } finally {
        webDriver.stop();
        xvfb.stop();
      }
    },
  };
  await setViewport({ width, height });
  return withElementActions(driver);
}

// ---- Shared by every driver ----

// Clicks and taps on an element, and reading its text or value: the element is scrolled into view
// and measured in the page right before the pointer goes to its middle (the board draws its
// squares anew, so a box measured earlier may be gone).
function withElementActions(driver) {
  const boxOf = (selector) =>
    driver.waitFor((selector) => {
      const element = document.querySelector(selector);
      if (!element) return null;
      element.scrollIntoView({ block: 'nearest', inline: 'nearest' });
      const box = element.getBoundingClientRect();
      if (box.width === 0 || box.height === 0) return null;
      return { x: box.x, y: box.y, width: box.width, height: box.height };
    }, selector);
  return Object.assign(driver, {
    box: boxOf,
    async click(selector) {
      const box = await boxOf(selector);
      await driver.clickAt(box.x + box.width / 2, box.y + box.height / 2);
    },
    async tap(selector) {
      const box = await boxOf(selector);
      await driver.tapAt(box.x + box.width / 2, box.y + box.height / 2);
    },
    text: (selector) => driver.evaluate((selector) => document.querySelector(selector).textContent, selector),
    value: (selector) => driver.evaluate((selector) => document.querySelector(selector).value, selector),
    /** Chooses an option of a select, or sets a field, as a person would: with its change events. */
    select: (selector, value) =>
      driver.evaluate(
        (selector, value) => {
          const element = document.querySelector(selector);
          element.value = value;
          element.dispatchEvent(new Event('input', { bubbles: true }));
          element.dispatchEvent(new Event('change', { bubbles: true }));
        },
        selector,
        value,
      ),
    setValue: (selector, value) =>
      driver.evaluate(
        (selector, value) => {
          document.querySelector(selector).value = value;
        },
        selector,
        value,
      ),
  });
}
