// Keeps the game playable offline: every file of this build is kept in a cache named after the
// build, served from there first; a new build is a new cache, and older ones are dropped once it
// is in place.
"use strict";
const BUILD = "@BUILD@";
const FILES = @FILES@;
const CACHE = "tavuli-" + BUILD;

self.addEventListener("install", (event) => {
  // Past the browser's HTTP cache, which may still hold files of the build before.
  const fresh = FILES.map((f) => new Request(f, {cache: "reload"}));
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(fresh)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith("tavuli-") && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    caches.open(CACHE).then((cache) =>
      cache.match(request, {ignoreSearch: true}).then((hit) => {
        if (hit) return hit;
        if (request.mode === "navigate") return cache.match("./").then((page) => page || fetch(request));
        return fetch(request);
      })));
});
