// The browser suite's drivers: one small interface over Chromium and Firefox ESR (puppeteer-core;
// Firefox over WebDriver BiDi) and WebKit (WebKitWebDriver starting MiniBrowser under Xvfb, over
// the plain WebDriver protocol through fetch), so that a case is written once for all three.
// Only Debian's browsers are started; nothing is downloaded.
//
//   const driver = await openBrowser('webkit', { pageScripts: server.beforePage });
//   await driver.goto(url);
//   await driver.waitFor(() => document.body.dataset.engine === 'ready');
//   await driver.click('#analyse');
//   await driver.press('ArrowLeft');   // a key, on the focused element (`{ shift: true }` holds Shift)
//   driver.problems   // console errors, page errors and failed requests seen so far
//
// Functions given to evaluate and waitFor run in the page: they see only their arguments, which
// must survive JSON, as must what they return.
// Each call to a browser is within the suite's one budget of time (budget.js) besides each wait's
// own WAIT_MS.
// Environment: ZANTOR_CHROMIUM (default /usr/bin/chromium), ZANTOR_FIREFOX (default
// /usr/bin/firefox-esr), ZANTOR_WEBKIT_DRIVER (default /usr/bin/WebKitWebDriver),
// ZANTOR_MINIBROWSER (default Debian's MiniBrowser of WebKitGTK 4.1), ZANTOR_BUDGET_S.
import { spawn } from 'node:child_process';
import net from 'node:net';
import puppeteer from 'puppeteer-core';
import { children, GRACE_MS, waitLimit, withinBudget } from './budget.js';

export const BROWSERS = ['chromium', 'firefox', 'webkit'];

/** How long a wait lasts before it fails. */
export const WAIT_MS = 120000;

const MINIBROWSER = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
// How long a browser gets to close before its processes are killed.
const CLOSE_MS = GRACE_MS / 2;

// A call and its arguments, in short, as the budget's message names it.
function describe(name, args) {
  const text = args
    .map((arg) => (typeof arg === 'function' ? String(arg) : JSON.stringify(arg)))
    .join(', ')
    .replace(/\s+/g, ' ');
  return `${name}(${text.length > 300 ? `${text.slice(0, 300)}…` : text})`;
}

// Each call to the browser, within the suite's budget (budget.js).
function budgeted(driver) {
  for (const name of [
    'goto',
    'reload',
    'evaluate',
    'waitFor',
    'clickAt',
    'tapAt',
    'press',
    'setViewport',
    'screenshot',
  ]) {
    const call = driver[name];
    driver[name] = (...args) => withinBudget(describe(name, args), call(...args));
  }
  if (driver.enterFrame) {
    const enter = driver.enterFrame;
    driver.enterFrame = (...args) => withinBudget(describe('enterFrame', args), enter(...args));
  }
  return driver;
}

/**
 * Starts a browser by name and resolves with its driver; `touch` makes it a phone's screen.
 * `pageScripts` is the test server's beforePage (test-server.js): WebKit gathers the page's errors
 * through a script put there, before the page's own.
 */
export async function openBrowser(name, { width = 1200, height = 820, touch = false, pageScripts = null } = {}) {
  if (name === 'chromium' || name === 'firefox') {
    return budgeted(withElementActions(await openPuppeteer(name, { width, height, touch })));
  }
  if (name === 'webkit') return budgeted(withElementActions(await openWebKit({ width, height }, pageScripts)));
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
  const child = browser.process();
  children.add(child);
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
    async waitFor(fn, ...args) {
      const handle = await page.waitForFunction(fn, { timeout: waitLimit(WAIT_MS), polling: 10 }, ...args);
      return handle.jsonValue();
    },
    async clickAt(x, y) {
      await page.mouse.click(x, y);
    },
    async tapAt(x, y) {
      await page.touchscreen.tap(x, y);
    },
    async press(key, { shift = false } = {}) {
      if (shift) await page.keyboard.down('Shift');
      await page.keyboard.press(key);
      if (shift) await page.keyboard.up('Shift');
    },
    setViewport,
    async screenshot(path) {
      await page.screenshot({ path });
    },
    async close() {
      try {
        await closeWithin(browser.close());
      } finally {
        child.kill('SIGKILL');
        children.delete(child);
      }
    },
  };
  return driver;
}

// Waits for a browser to close, CLOSE_MS at the most.
function closeWithin(closing) {
  let timer;
  const late = new Promise((resolve) => (timer = setTimeout(resolve, CLOSE_MS)));
  return Promise.race([closing, late]).finally(() => clearTimeout(timer));
}

// ---- WebKit: WebKitWebDriver and MiniBrowser under Xvfb ----

// The WebDriver code points of the keys the suite presses that type no character.
const WEBDRIVER_KEYS = {
  Tab: '\uE004',
  Shift: '\uE008',
  Enter: '\uE007',
  Escape: '\uE00C',
  End: '\uE010',
  Home: '\uE011',
  ArrowLeft: '\uE012',
  ArrowUp: '\uE013',
  ArrowRight: '\uE014',
  ArrowDown: '\uE015',
};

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
    children.add(xvfb);
    xvfb.on('error', reject);
    xvfb.on('exit', (code) => {
      children.delete(xvfb);
      reject(new Error(`Xvfb ended (${code}): ${errors}`));
    });
  });
}

// The driver answers once it listens; until then a request is refused.
async function startWebKitDriver(display) {
  const port = await freePort();
  const process_ = spawn(process.env.ZANTOR_WEBKIT_DRIVER || 'WebKitWebDriver', [`--port=${port}`], {
    env: { ...process.env, DISPLAY: display },
    stdio: ['ignore', 'ignore', 'inherit'],
  });
  children.add(process_);
  const ended = new Promise((resolve) => process_.on('exit', resolve));
  ended.then(() => children.delete(process_));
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

// Gathers the page's errors in the page, from before its own scripts run (WebDriver's classic
// protocol has no console events): console errors, uncaught errors and rejections, and elements
// whose file failed to load. A frame's go to the top document, where the driver reads them.
function watchProblems() {
  const sink = () => {
    try {
      return (window.top.__zantorProblems ||= []);
    } catch {
      return (window.__zantorProblems ||= []);
    }
  };
  const error = console.error.bind(console);
  console.error = (...args) => {
    sink().push(`console: ${args.join(' ')}`);
    error(...args);
  };
  // In the capture phase, so that an element's failed load (which does not bubble) is seen too.
  addEventListener(
    'error',
    (event) => {
      const element = event.target;
      if (element instanceof Element) sink().push(`request: ${element.src || element.href} (${element.localName})`);
      else sink().push(`page: ${event.message}`);
    },
    true,
  );
  addEventListener('unhandledrejection', (event) =>
    sink().push(`page: ${(event.reason && event.reason.message) || event.reason}`),
  );
}

async function openWebKit({ width, height }, pageScripts) {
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
  const unwatch = pageScripts?.(watchProblems);
  async function collect() {
    const found = await call('POST', `/session/${id}/execute/sync`, {
      script: `let found = [];
        try { found = window.top.__zantorProblems || []; } catch (error) { found = window.__zantorProblems || []; }
        return found.splice(0);`,
      args: [],
    });
    problems.push(...found);
  }

  // Runs fn in the page; a promise it returns is awaited there. What fn throws comes back as
  // "thrown" (not "error", which call() would take for WebDriver's own), with its message: WebKit's
  // stack of a function made from text names no place.
  async function evaluate(fn, ...args) {
    const result = await call('POST', `/session/${id}/execute/async`, {
      script: `const done = arguments[arguments.length - 1];
        const args = Array.prototype.slice.call(arguments, 0, -1);
        Promise.resolve().then(() => (${fn}).apply(null, args)).then(
          (value) => done({ value: value === undefined ? null : value }),
          (error) => done({ thrown: String(error instanceof Error ? error.message : error) }));`,
      args,
    });
    if (result.thrown !== undefined) throw new Error(`in the page: ${result.thrown}`);
    return result.value;
  }

  // Where the frame the driver works in lies in the window: WebDriver's pointer works in the
  // window's coordinates, the page's boxes are the frame's.
  let frameAt = { x: 0, y: 0 };

  // Pointer actions at viewport coordinates: a mouse click or a touch tap. (WebKitGTK hands a
  // touch pointer's taps to the page as mouse events.)
  const pointerAt = (pointerType) => (x, y) =>
    call('POST', `/session/${id}/actions`, {
      actions: [
        {
          type: 'pointer',
          id: pointerType,
          parameters: { pointerType },
          actions: [
            { type: 'pointerMove', x: Math.round(frameAt.x + x), y: Math.round(frameAt.y + y), origin: 'viewport' },
            { type: 'pointerDown', button: 0 },
            { type: 'pointerUp', button: 0 },
          ],
        },
      ],
    });

  // A key pressed on the focused element: WebDriver names the keys that type no character by
  // code points of its own.
  const press = async (key, { shift = false } = {}) => {
    const value = WEBDRIVER_KEYS[key] ?? key;
    const keys = shift ? [WEBDRIVER_KEYS.Shift, value] : [value];
    await call('POST', `/session/${id}/actions`, {
      actions: [
        {
          type: 'key',
          id: 'keyboard',
          actions: [
            ...keys.map((code) => ({ type: 'keyDown', value: code })),
            ...keys.reverse().map((code) => ({ type: 'keyUp', value: code })),
          ],
        },
      ],
    });
  };

  // The window's size is set so that the page's viewport has the size asked for, as near as
  // MiniBrowser allows (its window is 447 pixels wide at the least).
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
    get problems() {
      if (!unwatch) throw new Error('WebKit sees the page’s errors only through the test server’s pageScripts');
      return problems;
    },
    async goto(url) {
      await collect();
      await call('POST', `/session/${id}/url`, { url });
      frameAt = { x: 0, y: 0 };
    },
    async reload() {
      await collect();
      await call('POST', `/session/${id}/refresh`, {});
    },
    /** From now on works in the frame `selector` finds (as long as it stays where it is). */
    async enterFrame(selector) {
      const box = await evaluate((selector) => {
        const box = document.querySelector(selector).getBoundingClientRect();
        return { x: box.x, y: box.y };
      }, selector);
      const element = await call('POST', `/session/${id}/element`, { using: 'css selector', value: selector });
      await call('POST', `/session/${id}/frame`, { id: element });
      frameAt = { x: frameAt.x + box.x, y: frameAt.y + box.y };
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
        waitLimit(WAIT_MS),
      );
      await collect();
      return value;
    },
    clickAt: pointerAt('mouse'),
    tapAt: pointerAt('touch'),
    press,
    setViewport,
    async screenshot(path) {
      const { writeFile } = await import('node:fs/promises');
      await writeFile(path, Buffer.from(await call('GET', `/session/${id}/screenshot`), 'base64'));
    },
    async close() {
      try {
        await closeWithin(
          (async () => {
            await collect().catch(() => {});
            await call('DELETE', `/session/${id}`);
          })(),
        );
      } finally {
        unwatch?.();
        webDriver.stop();
        xvfb.stop();
      }
    },
  };
  await setViewport({ width, height });
  return driver;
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
