// Keeps the game's files for later visits, also without a network. Every file but the page
// itself has its content hash in its name, so a kept copy is right for good. A new build
// comes with a new version of this script: the browser installs it in the background while
// the game runs, and the next start of the game uses the new files.
'use strict';

const version = '{{version}}';
const files = '{{files}}';
const cacheName = 'cratered-' + version;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(cacheName)
    .then((cache) => cache.addAll(files))
    // A running old page has all its files already; the new ones serve the next start.
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('cratered-') && name !== cacheName)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  // The page, whatever its parameters, is this version's index.html.
  const kept = request.mode === 'navigate' ? caches.match('index.html', { cacheName })
                                           : caches.match(request, { cacheName, ignoreSearch: true });
  event.respondWith(kept.then((response) => response || fetch(request)));
});
