// Keeps the reader for offline use, in a cache named after this build (the build writes its own
// version below, so a new build installs anew and the old cache is dropped). Requests are answered
// from the cache first; what comes from the network instead is kept. On a first visit the page
// puts what it downloaded into the same cache itself (reader.js) and registers this worker only
// then, so that installing fetches only what is not there yet: every byte comes down once. A bundle
// is read by ranges, which the page keeps in the same cache under keys of their own
// (bundle-ranges.js): installing fetches none of it.
"use strict";

const VERSION = "@SITE_VERSION@";
const CACHE = "picturebook-" + VERSION;
const PAGE_FILES = ["index.html", "bundle-ranges.js", "reader.js", "manifest.webmanifest", "icon.svg",
                    "icon-192.png", "icon-512.png"];

// `path` from the cache, or fetched into it.
async function keep(cache, path, init) {
  if (await cache.match(path)) return;
  const response = await fetch(path, init);
  if (!response.ok) throw new Error(path + ": " + response.status);
  await cache.put(path, response);
}

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    let listed = await cache.match("files.json");
    if (!listed) {
      listed = await fetch("files.json", {cache: "no-cache"});
      if (!listed.ok) throw new Error("files.json: " + listed.status);
      await cache.put("files.json", listed.clone());
    }
    const site = await listed.json();
    // The page's own files may still be in the browser's HTTP cache from this very visit.
    await Promise.all([...PAGE_FILES.map((file) => keep(cache, file, {cache: "force-cache"})),
                       ...site.files.filter((file) => !file.ranges).map((file) => keep(cache, file.path))]);
    await self.skipWaiting();
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith("picturebook-") && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // The page opens with a query (?book=...), at its folder or by its name: it is the same page.
    const kept = await cache.match(request.mode === "navigate" ? "index.html" : request);
    if (kept) return kept;
    const response = await fetch(request);
    if (response.status === 200 && response.type === "basic" && request.mode !== "navigate")
      event.waitUntil(cache.put(request, response.clone()).catch(() => {}));
    return response;
  })());
});
