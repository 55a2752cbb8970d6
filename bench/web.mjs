// Size and speed of the web build: every file of build/web/ raw, gzip -9 and brotli -q 11; the
// time to the first frame in headless chromium from a local server (a first visit, then visits
// served by the service worker) and where it goes; the longest frames while the menu's pages
// first appear, with the glyph atlas's uploads; and the walkthrough's wall time in wasm under node
// against the native release build. Run by bench/web-figures, which builds what it needs first.
//   node bench/web.mjs [LOADS]
import { spawnSync } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from "node:fs";
import { cpus, loadavg, tmpdir } from "node:os";
import { join } from "node:path";

import { launch } from "../tests/web/browser.mjs";
import { serve } from "../web/tools/serve.mjs";

const root = new URL("..", import.meta.url).pathname;
const site = process.env.TAVULI_WEB_SITE || join(root, "build/web");
// Another build's wasm headless game for the walkthrough (its build/web-cmake/node/ file).
const headless = process.env.TAVULI_WEB_HEADLESS || join(root, "build/web-cmake/node/tavuli-headless.js");
const loads = Number(process.argv[2] || 5);

function compressed(tool, args, file) {
  const run = spawnSync(tool, [...args, "-c", file], { maxBuffer: 64 << 20 });
  if (run.status !== 0) throw new Error(`${tool} failed on ${file}`);
  return run.stdout.length;
}

function sizes() {
  const rows = readdirSync(site).filter((f) => statSync(join(site, f)).isFile()).sort().map((name) => {
    const file = join(site, name);
    return { name, raw: statSync(file).size, gzip: compressed("gzip", ["-9", "-n"], file), brotli: compressed("brotli", ["-q", "11"], file) };
  });
  const total = rows.reduce((t, r) => ({ raw: t.raw + r.raw, gzip: t.gzip + r.gzip, brotli: t.brotli + r.brotli }), { raw: 0, gzip: 0, brotli: 0 });
  return { rows, total };
}

function median(values) {
  const v = [...values].sort((a, b) => a - b);
  return v[Math.floor(v.length / 2)];
}

// Notes the page's clock (from the start of the navigation) when the page is told of the first
// frame, whatever the page itself keeps.
function markFirstFrame() {
  let value;
  Object.defineProperty(window, "tavuliFirstFrameAt", {
    configurable: true,
    get: () => value,
    set: (v) => {
      window.firstFrameAt = performance.now();
      value = v;
    },
  });
}

async function firstFrames() {
  const { server, url } = await serve(site);
  const browser = await launch();
  try {
    const context = await browser.newContext({ viewport: { width: 844, height: 390 }, deviceScaleFactor: 2 });
    await context.addInitScript(markFirstFrame);
    const page = await context.newPage();
    const times = [];
    for (let i = 0; i <= loads; i++) {
      // A later visit as a player makes it, opening the game again: the page before is left
      // first, so that its closing is not timed with the start.
      if (i > 0) await page.goto("about:blank");
      await page.goto(url);
      // performance.now() counts from the start of the navigation.
      await page.waitForFunction(() => window.tavuliFirstFrameAt !== undefined, null, { timeout: 120_000 });
      times.push(await page.evaluate(() => ({
        frame: window.firstFrameAt,
        ready: window.tavuliRuntimeAt,
        files: Object.fromEntries(performance.getEntriesByType("resource")
          .filter((e) => /tavuli\.(js|wasm|data)$/.test(e.name))
          .map((e) => [e.name.replace(/.*\//, ""), Math.round(e.responseEnd)])),
        startup: window.tavuli.state()?.page?.figures,
      })));
      if (i === 0) await page.evaluate(() => navigator.serviceWorker.ready);
    }
    return { firstVisit: times[0], cached: times.slice(1) };
  } finally {
    await browser.close();
    server.closeAllConnections();
    server.close();
  }
}

// A first start on a phone held sideways: after a second of play the menu is opened and each of
// its pages looked at, a second each, as bench/frame.cpp's BM_Hitches does on the desktop (with
// `press` false, the same seconds with nothing pressed, to tell the software GPU's and the
// machine's own stalls from the game's). Frames are timed twice: between the page's animation
// frames (what the player sees, the GPU process's share in it), and the game's own work on the
// page's thread.
const MENU_PAGES = ["Btmメニュー", "Btmアイテム", "Btm設定", "Btm操作説明", "Btmメニュー閉じる"];
const PHONE = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 2, hasTouch: true,
  isMobile: true };

function recordFrames() {
  window.frameStarts = [];
  const tick = (t) => {
    if (window.tavuliFirstFrameAt !== undefined) window.frameStarts.push(t);
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
}

async function hitches(press) {
  const { server, url } = await serve(site);
  const browser = await launch();
  try {
    const context = await browser.newContext(PHONE);
    await context.addInitScript(markFirstFrame);
    await context.addInitScript(recordFrames);
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    const touch = (type, touchPoints) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints });
    await page.goto(url);
    await page.waitForFunction(() => window.tavuliFirstFrameAt !== undefined, null,
      { timeout: 120_000 });
    await page.waitForTimeout(1000);
    // No polling while it plays: each button is looked up once, a second after the last press.
    for (const name of MENU_PAGES) {
      const button = await page.evaluate(
        (n) => window.tavuli.layout().buttons.find((b) => b.name === n), name);
      if (!press) {
        await page.waitForTimeout(1000);
        continue;
      }
      if (!button) throw new Error(`no button ${name} on screen`);
      await touch("touchStart", [{ id: 1, x: button.at[0], y: button.at[1], radiusX: 4,
        radiusY: 4, force: 1 }]);
      await touch("touchEnd", []);
      await page.waitForTimeout(1000);
    }
    return await page.evaluate(() => {
      const t = window.frameStarts;
      const gaps = t.slice(1).map((v, i) => v - t[i]).sort((a, b) => a - b);
      return { frames: gaps.length, longest: gaps[gaps.length - 1],
        median: gaps[Math.floor(gaps.length / 2)], page: window.tavuli.state().page };
    });
  } finally {
    await browser.close();
    server.closeAllConnections();
    server.close();
  }
}

function walkthrough(command, args) {
  const data = mkdtempSync(join(tmpdir(), "tavuli-bench-"));
  try {
    const run = spawnSync(command, [...args, "--data-dir", data, "--script", join(root, "tests/walkthrough/full_game.txt")], { encoding: "utf8", maxBuffer: 64 << 20 });
    const m = /ran ([0-9.]+) game seconds in ([0-9.]+) wall seconds/.exec(run.stderr);
    if (run.status !== 0 || !m) throw new Error(`${command} failed: ${run.stderr.slice(-500)}`);
    return Number(m[2]);
  } finally {
    rmSync(data, { recursive: true, force: true });
  }
}

console.log(`machine: ${cpus().length} cores, load average ${loadavg()[0].toFixed(1)} at the start`);
const kb = (n) => (n / 1000).toFixed(1).padStart(8);
const { rows, total } = sizes();
console.log("file                      raw kB  gzip kB  brotli kB");
for (const r of rows) console.log(`${r.name.padEnd(22)}${kb(r.raw)}${kb(r.gzip)}${kb(r.brotli)}`);
console.log(`${"total".padEnd(22)}${kb(total.raw)}${kb(total.gzip)}${kb(total.brotli)}`);
console.log(`total brotli: ${(total.brotli / 1e6).toFixed(3)} MB (goal: at most 0.34 MB)`);

const frames = await firstFrames();
const ms = (t) => t.toFixed(0);
console.log(`first frame, first visit: ${ms(frames.firstVisit.frame)} ms (code and data in at ${ms(frames.firstVisit.ready)} ms)`);
const frame = frames.cached.map((t) => t.frame), ready = frames.cached.map((t) => t.ready);
console.log(`first frame, later visits (service worker), median of ${frames.cached.length}: ${ms(median(frame))} ms, ` +
  `code and data in at ${ms(median(ready))} ms (each: ${frame.map(ms).join(", ")}; goal: at most 250 ms)`);

// Where the time of the median later visit went.
const s = [...frames.cached].sort((a, b) => a.frame - b.frame)[Math.floor(frames.cached.length / 2)];
if (s.startup) {
  const st = s.startup;
  console.log(`where it goes (ms from the navigation): files in ${JSON.stringify(s.files)}, ` +
    `runtime ready ${ms(s.ready)}, main ${ms(st.main)}, canvas ${ms(st.canvas)}, ` +
    `font ${ms(st.font)}, game started ${ms(st.game)}, first frame drawn ${ms(st.firstFrame)}`);
}

for (const press of [true, true, false]) {
  const h = await hitches(press);
  const f = h.page.figures;
  console.log(`${press ? "menu pages opened" : "nothing pressed"}: animation frames after the ` +
    `first: longest ${ms(h.longest)} ms, median ${ms(h.median)} ms over ${h.frames} frames` +
    (f ? `; the game's longest frame on the page's thread ${f.longestFrameWork.toFixed(1)} ms ` +
      `(frame ${f.longestFrameAt}); atlas uploads: first frame ${ms(f.firstUpload / 1000)} kB, ` +
      `largest after ${ms(f.largestUploadAfter / 1000)} kB; ${h.page.glyphs} glyphs, ` +
      `${f.glyphsAhead} queued` : (h.page.longestFrame ? `; the game's longest frame on the ` +
      `page's thread ${h.page.longestFrame.work.toFixed(1)} ms` : "")));
}

const native = [], wasm = [];
for (let i = 0; i < 3; i++) {
  native.push(walkthrough(join(root, "build/release/tavuli-headless"), []));
  wasm.push(walkthrough(process.execPath, ["--no-experimental-fetch", headless]));
}
const n = Math.min(...native), w = Math.min(...wasm);
console.log(`load average ${loadavg()[0].toFixed(1)} at the end`);
console.log(`walkthrough wall time, best of 3: native ${n.toFixed(3)} s, wasm under node ${w.toFixed(3)} s: ${(w / n).toFixed(2)} times (goal: at most 2.0)`);
