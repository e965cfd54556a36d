// The page's offline copy, in a cache named after the build, so the game opens with no
// network and a new build (a new name here, so a new worker) replaces the copy as soon as it
// is served. Installing costs a first visit no second download: the files the page has just
// loaded come from the browser's HTTP cache, taken only when their content is this build's
// (the hash beside each name), and the big icons are kept when the browser asks for them.
'use strict';
const CACHE = 'corral-@BUILD@';
const FILES = @FILES@;  // [name, 'sha256-...'] for each file the page needs to start
const LATER = @LATER@;  // names kept once they are asked for

function fetchChecked(name, integrity) {
  // 'force-cache' answers from the HTTP cache without asking the server; a copy from another
  // build fails its hash and the file comes fresh from the network.
  return fetch(name, { cache: 'force-cache', integrity })
    .catch(() => fetch(name, { cache: 'no-cache', integrity }))
    .then((r) => {
      if (!r.ok) throw new Error(`${name}: HTTP ${r.status}`);
      return r;
    });
}

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE)
    .then((c) => Promise.all(FILES.map(([name, integrity]) => fetchChecked(name, integrity).then((r) => c.put(name, r)))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('corral-') && n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

const later = new Set(LATER.map((name) => new URL(name, self.location).href));

// The page's files from the cache (its address options, ?level=3 and the like, ignored; any
// address of the page opens the page), anything else from the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then((c) => c.match(request, { ignoreSearch: true })
    .then((hit) => hit || (request.mode === 'navigate' ? c.match('./') : undefined))
    .then((hit) => hit || fetch(request).then((r) => {
      const url = new URL(request.url);
      if (r.ok && later.has(url.origin + url.pathname)) c.put(url.pathname, r.clone());
      return r;
    }))));
});
