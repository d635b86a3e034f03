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

// The game's script and module come in two builds (haul-simd.*: with WebAssembly SIMD); the
// one this browser's pages load is kept at install, as the page chooses it (shell.html), and
// the other is cached when a page asks for it.
const simdProbe = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0,
                                  10, 8, 1, 6, 0, 65, 0, 253, 15, 11]);
let simd = false;
try { simd = WebAssembly.validate(simdProbe); } catch (e) { simd = false; }
const otherBuild = (f) => /\.(js|wasm)$/.test(f) && f.startsWith("haul-simd.") !== simd && f !== "sw.js";

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.filter((f) => !otherBuild(f)).map((f) => new Request(f, { cache: "reload" }))))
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
    event.respondWith(caches.open(CACHE).then((c) => c.match(name).then((r) => r || fetch(request).then((got) => {
      if (got.ok) c.put(name, got.clone());
      return got;
    }))));
});
