// The page's service worker: after one visit the game starts without the network. bin/web
// writes the build's hash and its files in place of the two names below; each build has its
// own cache, and a new build's worker takes over at once and drops the caches of the old.
//   the page (haul.html)    from the network when it answers within a few seconds (a new
//                           build shows at once), else from the cache
//   the build's files       from the cache (their names carry the build's hash: they never change)
//   anything else           the network's, untouched (the runner's scripts, the network
//                           clock's requests)
"use strict";
const BUILD = "HAUL_BUILD";
const FILES = HAUL_FILES;
const CACHE = "haul-" + BUILD;
const scope = new URL(self.registration.scope);

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: "reload" }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith("haul-") && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

function fromNetwork(request, ms) {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error("timeout")), ms);
    fetch(request).then((r) => { clearTimeout(timer); resolve(r); }, (e) => { clearTimeout(timer); reject(e); });
  });
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  const name = url.pathname.slice(scope.pathname.length) || "haul.html";
  if (request.mode === "navigate" && name === "haul.html") {
    event.respondWith(fromNetwork(request, 4000).then((r) => (r.ok ? r : Promise.reject(new Error("HTTP " + r.status))))
      .catch(() => caches.open(CACHE).then((c) => c.match("haul.html")))
      .then((r) => r || fetch(request)));
    return;
  }
  if (!url.search && FILES.includes(name))
    event.respondWith(caches.open(CACHE).then((c) => c.match(name)).then((r) => r || fetch(request)));
});
