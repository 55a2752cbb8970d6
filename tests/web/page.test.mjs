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
const warnings = [];  // console warnings (WebGL reports misuse as warnings), from every page load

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

// The tile under a unit (the layout's tile whose centre is nearest), and that tile's spacing to
// its nearest neighbour.
function tileUnder(tiles, u) {
  let best = null;
  for (const t of tiles)
    if (!best || Math.hypot(t.x - u.x, t.z - u.z) < Math.hypot(best.x - u.x, best.z - u.z)) best = t;
  return best;
}
// The controlled unit's neighbouring tiles that a finger can reach on screen (not under the
// interface, the stick or the page's own button) and that the unit can stand on (the class of
// its own tile, no unit on it), nearest the middle of the picture first.
async function reachableNeighbours() {
  const s = await state(), lay = await layout();
  const here = tileUnder(lay.tiles, controlled(s));
  const spacing = Math.min(...lay.tiles.filter((t) => t !== here).map((t) => Math.hypot(t.x - here.x, t.z - here.z)));
  const world = new Map(s.tiles.map((t) => [t.name, t]));
  const [sx, sy] = lay.stick.at;
  const candidates = [];
  for (const t of lay.tiles) {
    const d = Math.hypot(t.x - here.x, t.z - here.z);
    if (d < spacing * 0.5 || d > spacing * 1.2 || !t.free) continue;
    if (world.get(t.name).class !== world.get(here.name).class || world.get(t.name).based !== null) continue;
    if (Math.hypot(t.at[0] - sx, t.at[1] - sy) < lay.stick.radius * 2.5) continue;
    const onCanvas = await page.evaluate(([x, y]) => document.elementFromPoint(x, y)?.id === "canvas", t.at);
    if (onCanvas) candidates.push(t);
  }
  const [w, h] = s.page.canvas.map((n) => n / 2);
  candidates.sort((a, b) => Math.hypot(a.at[0] - w / 2, a.at[1] - h / 2) - Math.hypot(b.at[0] - w / 2, b.at[1] - h / 2));
  return { here, spacing, candidates };
}
// Waits until the controlled unit stands on `tile`.
async function arrivesAt(tile, spacing) {
  await page.waitForFunction(([x, z, r]) => {
    const s = window.tavuli.state();
    const u = s.units[s.controlled];
    return s.page.walkTarget === "" && Math.hypot(u.x - x, u.z - z) < r;
  }, [tile.x, tile.z, spacing * 0.3], WAIT);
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
    if (m.type() === "warning") warnings.push(m.text());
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

describe("a browser without WebGL 2", () => {
  it("is told so at once, and neither the game's code nor its data is downloaded", async () => {
    const bare = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
    try {
      await bare.addInitScript(() => {
        const getContext = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
          return type === "webgl2" ? null : getContext.call(this, type, ...rest);
        };
      });
      const p = await bare.newPage();
      const fetched = [];
      p.on("request", (r) => {
        if (/\/tavuli\.(wasm|data)$/.test(new URL(r.url()).pathname)) fetched.push(r.url());
      });
      await p.goto(url);
      await p.waitForFunction(() => /WebGL 2 が使えない/.test(document.getElementById("message").textContent), null, WAIT);
      await p.waitForLoadState("networkidle");
      assert.deepEqual(fetched, []);
      assert.ok(await p.evaluate(() => !document.getElementById("cover").classList.contains("gone")), "the message is covered");
    } finally {
      await bare.close();
    }
  });
});

describe("the game on an https page", () => {
  it("shares the page's own address with the store's", async () => {
    // The local server's files, as if the game were published at an https address.
    const site = "https://tavuli.test/play/";
    const published = await browser.newContext({ viewport: { width: 844, height: 390 }, serviceWorkers: "block" });
    try {
      await published.grantPermissions(["clipboard-read", "clipboard-write"], { origin: "https://tavuli.test" });
      await published.route("https://tavuli.test/**", async (route) => {
        const path = new URL(route.request().url()).pathname.replace(/^\/play\//, "");
        await route.fulfill({ response: await route.fetch({ url: new URL(path, url).href }) });
      });
      const p = await published.newPage();
      await p.goto(site + "#ignored");
      await p.waitForFunction(() => window.tavuliFirstFrameAt !== undefined, null, WAIT);
      // The achievement box slides in at start: the button is pressed once it stands still.
      const at = await (await p.waitForFunction(() => {
        const b = window.tavuli.layout().buttons.find((b) => b.name === "btmAchievementシェア");
        const last = window.shareWasAt;
        window.shareWasAt = b && b.at.join();
        return b && last === window.shareWasAt && b.at;
      }, null, { timeout: WAIT.timeout, polling: 250 })).jsonValue();
      await p.mouse.click(at[0], at[1]);
      await p.waitForFunction(() => /クリップボード/.test(window.tavuli.state().page.notice), null, WAIT);
      const copied = await p.evaluate(() => navigator.clipboard.readText());
      assert.match(copied, /android https:\/\/play\.google\.com\//, "the store line stays");
      // named without its fragment
      assert.match(copied, /\nweb https:\/\/tavuli\.test\/play\/$/, `the page is not named in ${JSON.stringify(copied)}`);
    } finally {
      await published.close();
    }
  });
});

describe("the game in a phone's browser", () => {
  it("loads and draws sea and land, at the device's pixel ratio", async () => {
    await framesPass(5);
    const s = await state();
    assert.deepEqual(s.page.canvas, [844 * 2, 390 * 2]);
    assertSeaAndLand(await picture(), "first frames");
    assert.deepEqual(problems, []);
  });

  it("says once, at the first start, how to move on a touch screen", async () => {
    const hint = (await state()).page.moveHint;
    assert.match(hint, /スティック/);
    assert.match(hint, /タップ/);
    assert.doesNotMatch(hint, /WASD|クリック/);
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
    // The word on how to move goes once the player moves.
    await page.waitForFunction(() => window.tavuli.state().page.moveHint === "", null, WAIT);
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
    await framesPass(40);  // the picture glides back from framing the unit beside the menu
  });

  it("a tap on a neighbouring tile walks the unit there", async () => {
    const { spacing, candidates } = await reachableNeighbours();
    assert.ok(candidates.length > 0, "no neighbouring tile to tap on screen");
    const target = candidates[0];
    await touch("touchStart", [[6, ...target.at]]);
    await touch("touchEnd", []);
    await page.waitForFunction((name) => window.tavuli.state().page.walkTarget === name, target.name, WAIT);
    await arrivesAt(target, spacing);
    assert.equal((await state()).page.zoomed, 1, "a tap zoomed");
  });

  it("a drag on the world, or a tap on the stick, does not walk", async () => {
    const { candidates } = await reachableNeighbours();
    const [x, y] = candidates[0].at;
    const from = controlled(await state());
    await touch("touchStart", [[7, x, y]]);
    for (let i = 1; i <= 4; i++) await touch("touchMove", [[7, x + 12 * i, y + 4 * i]]);
    await touch("touchMove", [[7, x, y]]);  // and back where it began: it moved all the same
    await touch("touchEnd", []);
    const { stick } = await layout();
    await touch("touchStart", [[8, ...stick.at]]);
    await touch("touchEnd", []);
    await framesPass(20);
    const s = await state();
    assert.equal(s.page.walkTarget, "");
    assert.ok(Math.hypot(controlled(s).x - from.x, controlled(s).z - from.z) < 0.05, "the unit moved");
  });

  it("a click on a neighbouring tile walks there, and a key takes over at once", async () => {
    const { spacing, candidates } = await reachableNeighbours();
    const target = candidates[0];
    await page.mouse.click(...target.at);
    await page.waitForFunction((name) => window.tavuli.state().page.walkTarget === name, target.name, WAIT);
    await arrivesAt(target, spacing);
    const next = (await reachableNeighbours()).candidates[0];
    await page.mouse.click(...next.at);
    await page.waitForFunction((name) => window.tavuli.state().page.walkTarget === name, next.name, WAIT);
    await page.keyboard.down("KeyW");
    await page.waitForFunction(() => window.tavuli.state().page.walkTarget === "", null, WAIT);
    await page.keyboard.up("KeyW");
    const u = controlled(await state());
    assert.ok(Math.hypot(u.x - next.x, u.z - next.z) > spacing * 0.3, "the walk ended on its own, not by the key");
  });

  it("two fingers on the world pinch the zoom; a finger beside the stick does not", async () => {
    const zoomed = async () => (await state()).page.zoomed;
    const { stick } = await layout();
    const { candidates } = await reachableNeighbours();
    const [cx, cy] = candidates[0].at;
    // Spread from 60 to 120 CSS px apart: the camera comes twice as close.
    await touch("touchStart", [[1, cx - 30, cy]]);
    await touch("touchStart", [[1, cx - 30, cy], [2, cx + 30, cy]]);
    for (const half of [40, 50, 60]) await touch("touchMove", [[1, cx - half, cy], [2, cx + half, cy]]);
    await touch("touchEnd", []);
    await framesPass(3);
    const spread = await zoomed();
    assert.ok(Math.abs(spread - 0.5) < 0.02, `spreading 60 to 120 px zoomed by ${spread}`);
    assert.equal((await state()).page.walkTarget, "", "a pinch walked");
    // Back together: as far as before.
    await touch("touchStart", [[3, cx - 60, cy]]);
    await touch("touchStart", [[3, cx - 60, cy], [4, cx + 60, cy]]);
    await touch("touchMove", [[3, cx - 30, cy], [4, cx + 30, cy]]);
    await touch("touchEnd", []);
    await framesPass(3);
    const back = await zoomed();
    assert.ok(Math.abs(back - 1) < 0.04, `pinched back to ${back}`);
    // The first finger drives the stick: the second, on the world, is no pinch.
    const [x, y] = stick.at;
    await touch("touchStart", [[5, x, y]]);
    await touch("touchStart", [[5, x, y], [6, cx - 30, cy]]);
    await touch("touchMove", [[5, x + 10, y], [6, cx - 90, cy]]);
    await framesPass(3);
    assert.equal((await state()).page.stickHeld, true);
    await touch("touchEnd", []);
    await framesPass(3);
    assert.equal(await zoomed(), back, "a finger beside the stick zoomed");
  });

  it("the mouse wheel zooms by a step a notch", async () => {
    // How far the browser says the wheel turned (about 100 pixels a notch, more or less by
    // browser and screen).
    await page.evaluate(() => {
      window.wheeled = 0;
      document.getElementById("canvas").addEventListener("wheel", (e) => { window.wheeled += e.deltaY; });
    });
    const zoomed = async () => (await state()).page.zoomed;
    const turn = async (deltaY) => {
      const [from, before] = [await page.evaluate(() => window.wheeled), await zoomed()];
      await page.mouse.wheel(0, deltaY);
      await page.waitForFunction((z) => window.tavuli.state().page.zoomed !== z, before, WAIT);
      const notches = -(await page.evaluate(() => window.wheeled) - from) / 100;
      return { notches, factor: (await zoomed()) / before };
    };
    const { candidates } = await reachableNeighbours();
    await page.mouse.move(...candidates[0].at);
    const start = await zoomed();
    const steps = [];
    for (const deltaY of [-100, 200, -100]) steps.push(await turn(deltaY));  // in, out twice, in
    assert.ok(steps[0].notches > 0 && steps[1].notches < 0, JSON.stringify(steps));
    for (const { notches, factor } of steps)
      assert.ok(Math.abs(factor - 0.9 ** notches) < 1e-3, `${notches} notches zoomed by ${factor}`);
    assert.ok(Math.abs((await zoomed()) / start - 1) < 1e-3, "in and out again is where it began");
  });

  it("Esc opens the menu and closes it", async () => {
    const open = () => window.tavuli.layout().buttons.some((b) => b.name === "Btmメニュー閉じる");
    const closed = () => !window.tavuli.layout().buttons.some((b) => b.name === "Btmメニュー閉じる");
    await page.keyboard.press("Escape");
    await page.waitForFunction(open, null, WAIT);
    await page.keyboard.press("Escape");
    await page.waitForFunction(closed, null, WAIT);
  });

  it("the page's own buttons are at least 44 CSS pixels", async () => {
    const small = await page.evaluate(() => [...document.querySelectorAll("button, a, input")]
      .filter((e) => getComputedStyle(e).display !== "none")
      .map((e) => ({ id: e.id, box: e.getBoundingClientRect() }))
      .filter(({ box }) => box.width < 44 || box.height < 44)
      .map(({ id, box }) => `${id}: ${box.width}x${box.height}`));
    assert.deepEqual(small, []);
    assert.ok(await page.evaluate(() => getComputedStyle(document.getElementById("fullscreen")).display !== "none"),
      "the fullscreen button is not shown, so its size was not checked");
  });

  it("the settings' fullscreen button takes the page fullscreen and back, its label following", async () => {
    // `slid`: the button's box is already in place.
    // A settings row on a later page of a small window: the pages turn until it shows.
    const showRow = async (name) => {
      await framesPass(40);  // the box has slid into place
      for (let turn = 0; turn < 5 && !(await layout()).buttons.some((b) => b.name === name); turn++) {
        const next = (await layout()).buttons.find((b) => b.name === "Btm設定次へ");
        if (!next) break;
        await touch("touchStart", [[5, ...next.at]]);
        await touch("touchEnd", []);
        await framesPass(2);
      }
    };
    const tap = async (name, slid = false) => {
      await page.waitForFunction((n) => window.tavuli.layout().buttons.some((b) => b.name === n), name, WAIT);
      await framesPass(slid ? 2 : 30);  // the box has slid into place
      const button = (await layout()).buttons.find((b) => b.name === name);
      await touch("touchStart", [[5, ...button.at]]);
      await touch("touchEnd", []);
    };
    const label = (text) => page.waitForFunction((t) => window.tavuli.layout().buttons.some((b) => b.name === "Btm全画面" && b.text === t), text, WAIT);
    await tap("Btmメニュー");
    await tap("Btm設定");
    await showRow("Btm全画面");
    await label("全画面：オフ");
    await tap("Btm全画面");
    await page.waitForFunction(() => document.fullscreenElement !== null, null, WAIT);
    await label("全画面：オン");
    // The browser leaves fullscreen by itself (Esc, the back gesture): the label follows.
    await page.evaluate(() => document.exitFullscreen());
    await page.waitForFunction(() => document.fullscreenElement === null, null, WAIT);
    await label("全画面：オフ");
    await tap("Btm全画面", true);
    await page.waitForFunction(() => document.fullscreenElement !== null, null, WAIT);
    await label("全画面：オン");
    await tap("Btm全画面", true);
    await page.waitForFunction(() => document.fullscreenElement === null, null, WAIT);
    await label("全画面：オフ");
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
    assert.equal(after.page.moveHint, "", "the word on how to move came again");
    assert.notEqual(await page.evaluate(() => localStorage.getItem("tavuli.prefs")), stored, "nothing was saved on leaving");
    assert.deepEqual(problems, []);
  });

  it("a lost WebGL context brings the picture back, with no warning from WebGL", async () => {
    warnings.length = 0;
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
    // GL names of the lost context deleted on the new one come out as warnings only
    assert.deepEqual(warnings, []);
  });

  it("a computer's browser is told of the keys and clicks instead", async () => {
    const desk = await browser.newContext({ viewport: { width: 1280, height: 720 } });
    try {
      const other = await desk.newPage();
      other.on("pageerror", (e) => problems.push(`uncaught: ${e.message}`));
      await other.goto(url);
      await other.waitForFunction(() => window.tavuliFirstFrameAt !== undefined, null, WAIT);
      const hint = await other.evaluate(() => window.tavuli.state().page.moveHint);
      assert.match(hint, /WASD/);
      assert.match(hint, /クリック/);
      assert.match(hint, /Esc/);
      assert.doesNotMatch(hint, /タップ/);
    } finally {
      await desk.close();
    }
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
