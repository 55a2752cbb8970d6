// The web build in a real browser (Debian's chromium, headless, software GL), played like a phone:
// touches through the browser's touch events, the page's exported state read back as JSON.
// The checks run in order on one page, each leaving the game where the next one starts.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { resolve } from "node:path";

import { launch } from "./browser.mjs";
import { decodePng, seaAndLand } from "./png.mjs";
import { serve } from "../../web/tools/serve.mjs";

const SITE = resolve(process.env.TAVULI_WEB_SITE || new URL("../../build/web", import.meta.url).pathname);
// Generous: the machine may be running several builds at once. Waits end as soon as the
// condition holds; none of them is a measure of speed.
const WAIT = { timeout: 120_000, polling: 50 };

let browser, context, page, cdp, server, url;
const problems = [];  // console errors and uncaught exceptions, from every page load

async function state() {
  return page.evaluate(() => window.tavuli.state());
}
async function layout() {
  return page.evaluate(() => window.tavuli.layout());
}
async function firstFrame() {
  await page.waitForFunction(() => window.tavuliFirstFrameAt !== undefined, null, WAIT);
}
// Waits until `frames` more pictures were drawn, so what follows sees the world move on.
async function framesPass(frames) {
  const from = (await state()).page.frames;
  await page.waitForFunction((n) => window.tavuli.state().page.frames >= n, from + frames, WAIT);
}
function controlled(s) {
  return s.units[s.controlled];
}
async function picture() {
  return seaAndLand(decodePng(await page.locator("#canvas").screenshot()));
}
function assertSeaAndLand(shares, when) {
  assert.ok(shares.sea > 0.03, `${when}: almost no sea in the picture (${JSON.stringify(shares)})`);
  assert.ok(shares.land > 0.03, `${when}: almost no land in the picture (${JSON.stringify(shares)})`);
}
// One touch event: for a start or a move, every finger now on the glass; for an end, the fingers
// that lift (none: all of them).
async function touch(type, points) {
  await cdp.send("Input.dispatchTouchEvent", {
    type, touchPoints: points.map(([id, x, y]) => ({ id, x, y, radiusX: 4, radiusY: 4, force: 1 })),
  });
}

before(async () => {
  ({ server, url } = await serve(SITE));
  browser = await launch();
  // A phone held sideways.
  context = await browser.newContext({ viewport: { width: 844, height: 390 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
  await context.grantPermissions(["clipboard-read", "clipboard-write"], { origin: url });
  // Counts the page's calls of getError: each one is a round trip to the GPU process.
  await context.addInitScript(() => {
    const proto = WebGL2RenderingContext.prototype, getError = proto.getError;
    window.glErrorCalls = 0;
    proto.getError = function () {
      window.glErrorCalls++;
      return getError.call(this);
    };
  });
  // Before the game starts: a save planted for this page load (written here, not as the last
  // page goes away, whose own writes could still be on their way), and a storage that refuses to
  // be read, as a browser's privacy settings can.
  await context.addInitScript(() => {
    const planted = sessionStorage.getItem("tavuli.test.plant");
    if (planted !== null) {
      localStorage.setItem("tavuli.prefs", planted);
      sessionStorage.removeItem("tavuli.test.plant");
    }
    if (!sessionStorage.getItem("tavuli.test.unreadable")) return;
    sessionStorage.removeItem("tavuli.test.unreadable");
    const getItem = Storage.prototype.getItem;
    window.storedAtStart = getItem.call(localStorage, "tavuli.prefs");
    window.storedNow = () => getItem.call(localStorage, "tavuli.prefs");
    Storage.prototype.getItem = function (key) {
      if (this === window.localStorage) throw new DOMException("The operation is insecure.", "SecurityError");
      return getItem.call(this, key);
    };
  });
  page = await context.newPage();
  page.on("console", (m) => {
    if (m.type() === "error") problems.push(`console error: ${m.text()}`);
  });
  page.on("pageerror", (e) => problems.push(`uncaught: ${e.message}`));
  cdp = await context.newCDPSession(page);
  await page.goto(url);
  await firstFrame();
});

after(async () => {
  await browser?.close();
  server?.closeAllConnections();
  server?.close();
});

describe("the game in a phone's browser", () => {
  it("loads and draws sea and land, at the device's pixel ratio", async () => {
    await framesPass(5);
    const s = await state();
    assert.deepEqual(s.page.canvas, [844 * 2, 390 * 2]);
    assertSeaAndLand(await picture(), "first frames");
    assert.deepEqual(problems, []);
  });

  it("does not ask GL for errors every frame", async () => {
    const before = await page.evaluate(() => window.glErrorCalls);
    await framesPass(20);
    assert.equal(await page.evaluate(() => window.glErrorCalls), before);
  });

  it("a finger dragged on the stick moves the controlled unit", async () => {
    const { stick } = await layout();
    const before = controlled(await state());
    const [x, y] = stick.at;
    await touch("touchStart", [[1, x, y]]);
    await touch("touchMove", [[1, x + stick.radius, y - stick.radius * 0.3]]);
    await page.waitForFunction(([x0, z0]) => {
      const s = window.tavuli.state();
      const u = s.units[s.controlled];
      return Math.hypot(u.x - x0, u.z - z0) > 2;
    }, [before.x, before.z], WAIT);
    assert.equal((await state()).page.stickHeld, true);
    // After a touch the sound plays (browsers hold it back until then).
    await page.waitForFunction(() => window.tavuli.sound().length > 0 && window.tavuli.sound().every((s) => s === "running"), null, WAIT);
    await touch("touchEnd", []);
    await framesPass(2);
    assert.equal((await state()).page.stickHeld, false);
  });

  it("a second finger presses the menu button while the first holds the stick", async () => {
    const { stick, buttons } = await layout();
    const menu = buttons.find((b) => b.name === "Btmメニュー");
    assert.ok(menu, `no menu button on screen: ${JSON.stringify(buttons.map((b) => b.name))}`);
    const [x, y] = stick.at;
    const held = [1, x + stick.radius * 0.8, y];
    await touch("touchStart", [[1, x, y]]);
    await touch("touchMove", [held]);
    await touch("touchStart", [held, [2, ...menu.at]]);
    await touch("touchEnd", [[2, ...menu.at]]);  // the second finger lifts; the first stays
    await page.waitForFunction(() => window.tavuli.layout().buttons.some((b) => b.name === "Btmメニュー閉じる"), null, WAIT);
    const s = await state();
    assert.equal(s.page.stickHeld, true, "the stick was let go when the other finger pressed");
    // The menu's texts are drawn: none of their characters is missing from the web font.
    // New glyphs go up as a band of rows, never as the whole 2048 x 2048 atlas again.
    await framesPass(2);
    const drawn = (await state()).page;
    assert.equal(drawn.missingGlyphs, 0);
    assert.ok(drawn.figures.largestUploadAfter < 2048 * 2048 / 8, JSON.stringify(drawn.figures));
    await touch("touchEnd", []);
    const close = (await layout()).buttons.find((b) => b.name === "Btmメニュー閉じる");
    await touch("touchStart", [[3, ...close.at]]);
    await touch("touchEnd", []);
    await page.waitForFunction(() => !window.tavuli.layout().buttons.some((b) => b.name === "Btmメニュー閉じる"), null, WAIT);
  });

  it("the settings' fullscreen button takes the page fullscreen and back", async () => {
    const tap = async (name) => {
      await page.waitForFunction((n) => window.tavuli.layout().buttons.some((b) => b.name === n), name, WAIT);
      await framesPass(30);  // the box has slid into place
      const button = (await layout()).buttons.find((b) => b.name === name);
      await touch("touchStart", [[5, ...button.at]]);
      await touch("touchEnd", []);
    };
    await tap("Btmメニュー");
    await tap("Btm設定");
    await tap("Btm全画面");
    await page.waitForFunction(() => document.fullscreenElement !== null, null, WAIT);
    await tap("Btm全画面");
    await page.waitForFunction(() => document.fullscreenElement === null, null, WAIT);
    await tap("Btmメニュー閉じる");
    await page.waitForFunction(() => !window.tavuli.layout().buttons.some((b) => b.name === "Btmメニュー閉じる"), null, WAIT);
  });

  it("sharing without a share sheet copies the text and says so", async () => {
    const share = (await layout()).buttons.find((b) => b.name === "btmAchievementシェア");
    assert.ok(share, "no share button on screen");
    await touch("touchStart", [[4, ...share.at]]);
    await touch("touchEnd", []);
    await page.waitForFunction(() => /クリップボード/.test(window.tavuli.state().page.notice), null, WAIT);
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    assert.match(copied, /android/, "the store line stays in the copied text");
  });

  it("a reload brings the game back where it was", async () => {
    const before = await state();
    const stored = await page.evaluate(() => localStorage.getItem("tavuli.prefs"));
    await page.reload();
    await firstFrame();
    const after = await state();
    const u0 = controlled(before), u1 = controlled(after);
    assert.equal(u1.kind, u0.kind);
    assert.ok(Math.hypot(u1.x - u0.x, u1.z - u0.z) < 1, `the unit was at ${u0.x},${u0.z} and is back at ${u1.x},${u1.z}`);
    assert.deepEqual(after.tiles, before.tiles);
    assert.notEqual(await page.evaluate(() => localStorage.getItem("tavuli.prefs")), stored, "nothing was saved on leaving");
    assert.deepEqual(problems, []);
  });

  it("a lost WebGL context brings the picture back", async () => {
    await page.evaluate(() => {
      window.lose = document.getElementById("canvas").getContext("webgl2").getExtension("WEBGL_lose_context");
      window.lose.loseContext();
    });
    await page.waitForFunction(() => window.tavuli.state().page.contextLost, null, WAIT);
    await page.evaluate(() => window.lose.restoreContext());
    await page.waitForFunction(() => !window.tavuli.state().page.contextLost, null, WAIT);
    await framesPass(5);
    assertSeaAndLand(await picture(), "after the context came back");
    assert.deepEqual(problems, []);
  });

  it("plays offline once visited: a reload with the server gone comes from the service worker", async () => {
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(() => !!navigator.serviceWorker.controller, null, WAIT);
    server.closeAllConnections();
    await new Promise((done) => server.close(done));
    server = null;
    await page.reload();
    await firstFrame();
    await framesPass(5);
    assertSeaAndLand(await picture(), "offline");
    assert.deepEqual(problems, []);
  });

  it("a damaged save is kept aside, the player is told, and the game starts", async () => {
    const damaged = '{"intステージ": 2, "broken": ';
    await page.evaluate((text) => {
      // Written as the page goes away, so that the game's own save on leaving cannot replace it.
      window.addEventListener("pagehide", () => localStorage.setItem("tavuli.prefs", text));
    }, damaged);
    await page.reload();
    await firstFrame();
    // Told through the game's notice of a damaged save, as on the desktop.
    await page.waitForFunction(() => window.tavuli.state().page.events.includes("notice save-damaged"), null, WAIT);
    const kept = await page.evaluate(() => Object.keys(localStorage).filter((k) => k.startsWith("tavuli.prefs.damaged")).map((k) => localStorage.getItem(k)));
    assert.deepEqual(kept, [damaged]);
    await framesPass(5);
    assertSeaAndLand(await picture(), "after a damaged save");
    assert.deepEqual(problems, []);
  });

  it("damaged saves are kept whole under keys of their own, the newest three", async () => {
    const texts = [0, 1, 2, 3].map((n) => `{"n": ${n}, "inside": "a\u0000b", "broken": `);
    for (const text of texts) {
      await page.evaluate((t) => sessionStorage.setItem("tavuli.test.plant", t), text);
      await page.reload();
      await firstFrame();
      await page.waitForFunction(() => window.tavuli.state().page.events.includes("notice save-damaged"), null, WAIT);
    }
    const keys = await page.evaluate(() => Object.keys(localStorage).filter((k) => k.startsWith("tavuli.prefs.damaged")));
    const kept = await page.evaluate((ks) => ks.map((k) => localStorage.getItem(k)), keys);
    // Five damaged saves so far: only the three newest keys stay, the last one among them, each
    // text whole, NUL and all.
    assert.equal(kept.length, 3, JSON.stringify(keys));
    assert.ok(kept.includes(texts[3]), "the newest is kept");
    for (const t of kept) assert.ok(texts.includes(t) || t.startsWith('{"intステージ": 2'), `not a text kept whole: ${JSON.stringify(t)}`);
    assert.deepEqual(problems, []);
  });

  it("a storage that cannot be read is never saved over", async () => {
    await page.evaluate(() => sessionStorage.setItem("tavuli.test.unreadable", "1"));
    await page.reload();
    await firstFrame();
    await page.waitForFunction(() => window.tavuli.state().page.events.includes("notice save-unreadable"), null, WAIT);
    await framesPass(5);
    const [before, after] = await page.evaluate(() => {
      window.dispatchEvent(new Event("pagehide"));  // leaving saves, were the game saving
      return [window.storedAtStart, window.storedNow()];
    });
    assert.ok(before, "a save to keep");
    assert.equal(after, before);
  });
});
