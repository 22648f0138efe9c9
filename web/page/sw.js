// The page's service worker. It carries the engine's input where SharedArrayBuffer is missing
// (WebKit; a host that sends no cross-origin isolation headers): the page posts the bytes it sends
// to the engine here, and the engine's worker, blocked in a synchronous request, gets them as the
// answer (web/lib/engine-worker.cjs asks, web/lib/zantor.js posts).
//
// A channel's requests: GET .../__zantor-input/<id>?wait=<ms> answers with the bytes waiting (all
// of them), holding the answer up to <ms> until some arrive; an answer with X-Zantor-Closed means
// the input has ended. Messages: { zantorInput: { id, bytes } } adds bytes, { zantorInput: { id,
// close: true } } ends the input.

const CHANNEL_PATH = '/__zantor-input/';

// id -> { chunks: Uint8Array[], closed, wake: function or null }
const channels = new Map();

function channel(id) {
  let found = channels.get(id);
  if (!found) {
    found = { chunks: [], closed: false, wake: null };
    channels.set(id, found);
  }
  return found;
}

function take(id) {
  const found = channel(id);
  const length = found.chunks.reduce((sum, chunk) => sum + chunk.length, 0);
  const bytes = new Uint8Array(length);
  let offset = 0;
  for (const chunk of found.chunks) {
    bytes.set(chunk, offset);
    offset += chunk.length;
  }
  found.chunks = [];
  const headers = { 'Content-Type': 'application/octet-stream', 'Cache-Control': 'no-store', 'X-Zantor-Channel': '1' };
  if (found.closed) {
    headers['X-Zantor-Closed'] = '1';
    channels.delete(id);
  }
  return new Response(bytes, { status: 200, headers });
}

function answer(id, wait) {
  const found = channel(id);
  if (found.chunks.length > 0 || found.closed || wait <= 0) return Promise.resolve(take(id));
  return new Promise((resolve) => {
    const timer = setTimeout(() => found.wake(), wait);
    found.wake = () => {
      clearTimeout(timer);
      found.wake = null;
      resolve(take(id));
    };
  });
}

self.addEventListener('message', (event) => {
  if (event.data && event.data.zantorTakeOver) {
    event.waitUntil(self.clients.claim());
    return;
  }
  const message = event.data && event.data.zantorInput;
  if (!message) return;
  const found = channel(message.id);
  if (message.bytes) found.chunks.push(message.bytes);
  if (message.close) found.closed = true;
  if (found.wake) found.wake();
});

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  const at = url.pathname.indexOf(CHANNEL_PATH);
  if (at < 0 || url.origin !== self.location.origin) return;
  const id = url.pathname.slice(at + CHANNEL_PATH.length);
  event.respondWith(answer(id, Number(url.searchParams.get('wait')) || 0));
});

// A first visit's page is taken over only when it asks ({ zantorTakeOver: true }), that is when
// its engine needs this channel, before the engine's worker starts. Firefox ESR, after taking over
// a page while one of its Workers is busy (the engine waiting on its shared ring), never starts a
// new Worker whose script this worker answers, and the page's next load hangs. An update also
// waits for the page's next load (no skipWaiting): a new worker would not know the channels of a
// running engine.

// ---- Caching (page helper) ----

// Keeping the page for use offline: offline.js.
importScripts('offline.js');
