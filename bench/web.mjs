// Size and speed of the web build: every file of build/web/ raw, gzip -9 and brotli -q 11; the
// time to the first frame in headless chromium from a local server (a first visit, then visits
// served by the service worker); and the walkthrough's wall time in wasm under node against the
// native release build. Run by bench/web-figures, which builds what it needs first.
//   node bench/web.mjs [LOADS]
import { spawnSync } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from "node:fs";
import { cpus, loadavg, tmpdir } from "node:os";
import { join } from "node:path";

import { launch } from "../tests/web/browser.mjs";
import { serve } from "../web/tools/serve.mjs";

const root = new URL("..", import.meta.url).pathname;
const site = process.env.TAVULI_WEB_SITE || join(root, "build/web");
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

async function firstFrames() {
  const { server, url } = await serve(site);
  const browser = await launch();
  try {
    const context = await browser.newContext({ viewport: { width: 844, height: 390 }, deviceScaleFactor: 2 });
    const page = await context.newPage();
    const times = [];
    for (let i = 0; i <= loads; i++) {
      if (i === 0) await page.goto(url);
      else await page.reload();
      // performance.now() counts from the start of the navigation.
      await page.waitForFunction(() => window.tavuliFirstFrameAt !== undefined, null, { timeout: 120_000 });
      times.push(await page.evaluate(() => ({ frame: performance.now(), ready: window.tavuliRuntimeAt })));
      if (i === 0) await page.evaluate(() => navigator.serviceWorker.ready);
    }
    return { firstVisit: times[0], cached: times.slice(1) };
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
console.log(`total brotli: ${(total.brotli / 1e6).toFixed(3)} MB (goal: at most 0.40 MB)`);

const frames = await firstFrames();
const ms = (t) => t.toFixed(0);
console.log(`first frame, first visit: ${ms(frames.firstVisit.frame)} ms (code and data in at ${ms(frames.firstVisit.ready)} ms)`);
const frame = frames.cached.map((t) => t.frame), ready = frames.cached.map((t) => t.ready);
console.log(`first frame, later visits (service worker), median of ${frames.cached.length}: ${ms(median(frame))} ms, ` +
  `code and data in at ${ms(median(ready))} ms (each: ${frame.map(ms).join(", ")}; goal: under 500 ms)`);

const native = [], wasm = [];
for (let i = 0; i < 3; i++) {
  native.push(walkthrough(join(root, "build/release/tavuli-headless"), []));
  wasm.push(walkthrough(process.execPath, ["--no-experimental-fetch", join(root, "build/web-cmake/node/tavuli-headless.js")]));
}
const n = Math.min(...native), w = Math.min(...wasm);
console.log(`load average ${loadavg()[0].toFixed(1)} at the end`);
console.log(`walkthrough wall time, best of 3: native ${n.toFixed(3)} s, wasm under node ${w.toFixed(3)} s: ${(w / n).toFixed(2)} times (goal: at most 2.5)`);
