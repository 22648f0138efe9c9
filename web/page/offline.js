// The page offline: the service worker (sw.js, which loads this file) keeps a copy of every file
// of the page, the engine and the pieces, so the page loads and plays with no network once it
// has been visited. Each file comes from the network while there is one, so a new build is seen
// at once, and its answer is kept; with no network the kept copy answers. The engine's input
// channel (sw.js) is never kept.

const OFFLINE_CACHE = 'zantor-page';
// Written by scripts/build.js: the page's files, all fetched when the service worker installs.
const OFFLINE_FILES = 'offline-files.json';
// The engine's input channel: its path is sw.js's CHANNEL_PATH (this file runs in sw.js's scope).
/* global CHANNEL_PATH */

// A failure here must not stop the worker from installing: the engine's channel needs it.
self.addEventListener('install', (event) => {
  event.waitUntil(
    (async () => {
      const files = await (await fetch(OFFLINE_FILES, { cache: 'no-store' })).json();
      const cache = await caches.open(OFFLINE_CACHE);
      await cache.addAll(files.map((file) => new Request(file, { cache: 'no-store' })));
    })().catch(() => {}),
  );
});

// The network's answer goes to the page and a copy to the cache; with no network, the cached
// copy answers. Both promises are handed to the event at once: a service worker may not extend
// its event's life from a later callback (Firefox refuses it).
self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin) return;
  if (url.pathname.includes(CHANNEL_PATH)) return;
  const fromNetwork = fetch(event.request);
  const kept = fromNetwork
    .then(async (response) => {
      if (!response.ok) return;
      const copy = response.clone();
      await (await caches.open(OFFLINE_CACHE)).put(event.request, copy);
    })
    .catch(() => {});
  event.respondWith(
    fromNetwork.catch(async (error) => {
      const cache = await caches.open(OFFLINE_CACHE);
      const copy = await cache.match(event.request, { ignoreSearch: true });
      if (copy) return copy;
      throw error;
    }),
  );
  event.waitUntil(kept);
});
