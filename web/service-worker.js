// Keeps the reader for offline use: at install every file the site lists (files.json) goes into a
// cache named after this build, and requests are answered from it first. The build writes its own
// version below, so a new build installs anew and the old cache is dropped.
"use strict";

const VERSION = "@SITE_VERSION@";
const CACHE = "picturebook-" + VERSION;
const PAGE_FILES = ["./", "index.html", "reader.js", "picturebook.js", "files.json", "manifest.webmanifest", "icon.svg",
                    "icon-192.png", "icon-512.png"];

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    const listed = await fetch("files.json", {cache: "no-cache"});
    if (!listed.ok) throw new Error("files.json: " + listed.status);
    const site = await listed.clone().json();
    await cache.addAll(PAGE_FILES.filter((file) => file !== "files.json"));
    await cache.put("files.json", listed);
    await cache.addAll(site.files.map((file) => file.path));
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
  // The page opens with a query (?book=...): it is the same page.
  const ignoreSearch = request.mode === "navigate";
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const kept = await cache.match(request, {ignoreSearch});
    return kept || fetch(request);
  })());
});
