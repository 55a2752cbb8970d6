// Two tabs of one browser on one world: only one plays it, the other says so and can take it
// over, and the world goes with it whole. Beneath that, a tab that missed all of it still never
// writes an older world over a newer one.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { resolve } from "node:path";

import { launch } from "./browser.mjs";
import { serve } from "../../web/tools/serve.mjs";

const SITE = resolve(process.env.TAVULI_WEB_SITE || new URL("../../build/web", import.meta.url).pathname);
const WAIT = { timeout: 120_000, polling: 50 };
const SAVE = "tavuli.prefs";

let browser, server, url;
const problems = [];

before(async () => {
  ({ server, url } = await serve(SITE));
  browser = await launch();
});

after(async () => {
  await browser?.close();
  server?.closeAllConnections();
  server?.close();
});

async function open(context, name) {
  const page = await context.newPage();
  page.on("pageerror", (e) => problems.push(`${name}: uncaught: ${e.message}`));
  page.on("console", (m) => {
    if (m.type() === "error") problems.push(`${name}: console error: ${m.text()}`);
  });
  await page.goto(url);
  return page;
}
const firstFrame = (page) => page.waitForFunction(() => window.tavuliFirstFrameAt !== undefined, null, WAIT);
const state = (page) => page.evaluate(() => window.tavuli.state());
const stored = (page) => page.evaluate((key) => localStorage.getItem(key), SAVE);
const generation = (text) => JSON.parse(text)["SAVE世代"] ?? 0;
const controlled = (s) => s.units[s.controlled];
// The words the page shows about the other tab ("" when it shows none).
const tabsText = (page) => page.evaluate(() => {
  const box = document.getElementById("tabs");
  return box && getComputedStyle(box).display !== "none" ? box.textContent : "";
});
async function framesPass(page, frames) {
  const from = (await state(page)).page.frames;
  await page.waitForFunction((n) => window.tavuli.state().page.frames >= n, from + frames, WAIT);
}
// Walks the controlled unit forward for a moment with the keyboard, and waits until it stands.
async function walk(page, key = "KeyW") {
  await page.bringToFront();
  const from = controlled(await state(page));
  await page.keyboard.down(key);
  await page.waitForFunction(([x, z]) => {
    const u = window.tavuli.state().units[window.tavuli.state().controlled];
    return Math.hypot(u.x - x, u.z - z) > 3;
  }, [from.x, from.z], WAIT);
  await page.keyboard.up(key);
  await framesPass(page, 30);
}
// Leaving the page, as the browser tells it: the game saves as on quitting.
const leave = (page) => page.evaluate(() => window.dispatchEvent(new Event("pagehide")));

// The browsers the tabs speak through: Web Locks, or where they are missing a BroadcastChannel,
// or where that is missing too, storage events.
const BROWSERS = [
  { name: "with Web Locks", without: () => {} },
  { name: "without Web Locks", without: () => Object.defineProperty(navigator, "locks", { value: undefined }) },
  {
    name: "without Web Locks or BroadcastChannel",
    without: () => {
      Object.defineProperty(navigator, "locks", { value: undefined });
      window.BroadcastChannel = undefined;
    },
  },
];

for (const kind of BROWSERS) describe(`two tabs on one world, ${kind.name}`, () => {
  let context, a, b, left;

  before(async () => {
    context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
    await context.addInitScript(kind.without);
    a = await open(context, "A");
    await firstFrame(a);
  });
  after(async () => {
    await context?.close();
  });

  it("a tab opened while another plays says so, offers to play here and loads no game", async () => {
    await walk(a);
    b = await open(context, "B");
    await b.waitForFunction(() => /別のタブで開いています/.test(document.getElementById("tabs")?.textContent || ""), null, WAIT);
    assert.equal(await b.locator("#tabs-play").textContent(), "このタブで遊ぶ");
    assert.ok(await b.locator("#tabs-play").isVisible());
    await a.bringToFront();
    await framesPass(a, 10);  // the first tab plays on meanwhile
    assert.equal(await b.evaluate(() => !!(window.Module && window.Module.calledRun)), false, "the second tab started a game");
    assert.equal(await tabsText(a), "");
    assert.deepEqual(problems, []);
  });

  it("play here: the first tab saves, stops and says so, and the second plays the world it left", async () => {
    const before = stored(a);
    await b.bringToFront();
    await b.click("#tabs-play");
    await a.waitForFunction(() => /別のタブで遊んでいます。このタブは止めました。/.test(document.getElementById("tabs")?.textContent || ""), null, WAIT);
    assert.equal(await a.locator("#tabs-play").textContent(), "このタブで遊ぶ");
    left = await state(a);
    assert.ok(left.page.events.includes("save"), `the first tab did not save: ${left.page.events}`);
    assert.notEqual(await stored(a), await before, "the world was not saved on handing over");
    await firstFrame(b);
    const got = await state(b);
    const u0 = controlled(left), u1 = controlled(got);
    assert.equal(u1.kind, u0.kind);
    assert.ok(Math.hypot(u1.x - u0.x, u1.z - u0.z) < 0.5, `left at ${u0.x},${u0.z}, loaded at ${u1.x},${u1.z}`);
    assert.deepEqual(got.tiles, left.tiles);
    assert.deepEqual(got.missions, left.missions);
    assert.equal(await tabsText(b), "");
    // The first tab plays no more.
    const frames = (await state(a)).page.frames;
    await framesPass(b, 20);
    assert.equal((await state(a)).page.frames, frames);
    assert.deepEqual(problems, []);
  });

  it("the stopped tab never writes its world again, whatever happens to it", async () => {
    await walk(b);
    await leave(b);
    const newer = await stored(b);
    assert.ok(generation(newer) > 0);
    await leave(a);
    await a.evaluate(() => window.Module._tavuli_page_hidden());
    await a.evaluate(() => document.dispatchEvent(new Event("visibilitychange")));
    assert.equal(await stored(a), newer);
    const u = controlled(await state(b));
    assert.ok(Math.hypot(u.x - controlled(left).x, u.z - controlled(left).z) > 2, "the second tab did not move");
  });

  it("the stopped tab takes the world back, and the other stops in turn", async () => {
    const there = await state(b);
    await a.bringToFront();
    await a.click("#tabs-play");
    await b.waitForFunction(() => /このタブは止めました/.test(document.getElementById("tabs")?.textContent || ""), null, WAIT);
    await firstFrame(a);
    const back = await state(a);
    const u0 = controlled(there), u1 = controlled(back);
    assert.ok(Math.hypot(u1.x - u0.x, u1.z - u0.z) < 0.5, `left at ${u0.x},${u0.z}, loaded at ${u1.x},${u1.z}`);
    assert.deepEqual(back.tiles, there.tiles);
    assert.equal(await tabsText(a), "");
    assert.deepEqual(problems, []);
  });
});

describe("a hand-over whose save fails", () => {
  let context;
  after(async () => {
    await context?.close();
  });

  it("the stopped tab says its last steps could not be saved", async () => {
    context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
    const a = await open(context, "A");
    await firstFrame(a);
    await leave(a);
    const before = await stored(a);
    await walk(a);
    // The storage is full from now on, for this tab's save.
    await a.evaluate((key) => {
      const setItem = Storage.prototype.setItem;
      Storage.prototype.setItem = function (k, v) {
        if (k === key) throw new DOMException("full", "QuotaExceededError");
        return setItem.call(this, k, v);
      };
    }, SAVE);
    const b = await open(context, "B");
    await b.waitForFunction(() => !!document.getElementById("tabs-play"), null, WAIT);
    await b.click("#tabs-play");
    await a.waitForFunction(() => /このタブは止めました/.test(document.getElementById("tabs")?.textContent || ""), null, WAIT);
    assert.match(await tabsText(a), /最後に遊んだ分は保存できませんでした/);
    await firstFrame(b);
    assert.equal(await stored(b), before);
    assert.deepEqual(problems, []);
  });
});

describe("two tabs that cannot hear each other", () => {
  let context;

  before(async () => {
    context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
    // A browser without Web Locks or BroadcastChannel whose storage events never arrive: each
    // tab believes it is the only one.
    await context.addInitScript(() => {
      Object.defineProperty(navigator, "locks", { value: undefined });
      window.BroadcastChannel = undefined;
      const add = window.addEventListener;
      window.addEventListener = function (type, ...rest) {
        if (type !== "storage") return add.call(this, type, ...rest);
      };
    });
  });
  after(async () => {
    await context?.close();
  });

  it("the tab that saves second keeps its older world aside, says so, and the newer save stays", async () => {
    const a = await open(context, "A");
    await firstFrame(a);
    await leave(a);
    const first = await stored(a);
    const b = await open(context, "B");
    await firstFrame(b);
    assert.equal(await tabsText(b), "", "the tabs heard each other");
    // A plays on and saves; B only walked, and is hidden after.
    await walk(a);
    await leave(a);
    const newer = await stored(a);
    assert.equal(generation(newer), generation(first) + 1);
    await walk(b, "KeyS");
    await leave(b);
    assert.equal(await stored(b), newer, "an older world was written over the newer save");
    await b.waitForFunction(() => window.tavuli.state().page.events.includes("notice save-kept-aside"), null, WAIT);
    const kept = await b.evaluate(() => Object.keys(localStorage).filter((k) => k.startsWith("tavuli.prefs.other-tab-"))
      .map((k) => localStorage.getItem(k)));
    assert.equal(kept.length, 1);
    assert.notEqual(kept[0], newer);
    assert.ok(JSON.parse(kept[0])["SAVEUNITXLIST"], "the kept world is not whole");
    // B plays on: its world follows into the same copy, and the newer save stays.
    await walk(b, "KeyW");
    await leave(b);
    assert.equal(await stored(b), newer);
    const again = await b.evaluate(() => Object.keys(localStorage).filter((k) => k.startsWith("tavuli.prefs.other-tab-")));
    assert.equal(again.length, 1);
    assert.deepEqual(problems, []);
  });
});
