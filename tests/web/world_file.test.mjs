// Moving a world between devices in a real browser (Debian's chromium, headless), played like an
// upright phone: the settings' export comes as a download holding the world, and a file picked
// through the page's file picker replaces the world once the player confirms; a damaged one is
// refused with the reason and changes nothing.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import { resolve } from "node:path";

import { launch } from "./browser.mjs";
import { serve } from "../../web/tools/serve.mjs";

const SITE = resolve(process.env.TAVULI_WEB_SITE || new URL("../../build/web", import.meta.url).pathname);
const WAIT = { timeout: 120_000, polling: 50 };
const WORLD_KEYS = ["STRING実績", "SAVEHEXLISTint段階", "intUnit選択Num", "SAVEUNITNAMELIST",
  "SAVEUNITXLIST", "SAVEUNITZLIST", "SAVEUNIT変化LIST"];

let browser, context, page, cdp, server, url;
const problems = [];

async function state() {
  return page.evaluate(() => window.tavuli.state());
}
async function shown(name) {
  return page.evaluate((n) => window.tavuli.layout().buttons.some((b) => b.name === n), name);
}
// A finger on a button of the last picture, once it is on show.
async function tap(name) {
  await page.waitForFunction((n) => window.tavuli.layout().buttons.some((b) => b.name === n), name, WAIT);
  const button = (await page.evaluate(() => window.tavuli.layout())).buttons.find((b) => b.name === name);
  const point = { id: 1, x: button.at[0], y: button.at[1], radiusX: 4, radiusY: 4, force: 1 };
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [point] });
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
}
async function openSettings() {
  if (!(await shown("Btmメニュー閉じる"))) await tap("Btmメニュー");
  await tap("Btm設定");
  // the box slides in; its buttons are pressed where they come to rest
  await page.waitForTimeout(800);
}
async function pick(file) {
  const chooser = page.waitForEvent("filechooser", WAIT);
  await tap("Btm読み込む");
  await (await chooser).setFiles(file);
}

before(async () => {
  ({ server, url } = await serve(SITE));
  browser = await launch();
  context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3,
    hasTouch: true, isMobile: true, acceptDownloads: true });
  page = await context.newPage();
  page.on("console", (m) => {
    if (m.type() === "error") problems.push(`console error: ${m.text()}`);
  });
  page.on("pageerror", (e) => problems.push(`uncaught: ${e.message}`));
  cdp = await context.newCDPSession(page);
  await page.goto(url);
  await page.waitForFunction(() => window.tavuliFirstFrameAt !== undefined, null, WAIT);
});

after(async () => {
  await browser?.close();
  server?.closeAllConnections();
  server?.close();
});

describe("a world moved between devices in the browser", () => {
  let exported;

  it("exports the world as a dated download holding the saved world's keys", async () => {
    await openSettings();
    const download = page.waitForEvent("download", WAIT);
    await tap("Btm書き出す");
    const file = await download;
    assert.match(file.suggestedFilename(), /^tavuli-world-\d{4}-\d\d-\d\d\.json$/);
    exported = JSON.parse(await readFile(await file.path(), "utf8"));
    assert.equal(exported["tavuli世界"], 1);
    for (const key of WORLD_KEYS) assert.ok(key in exported, `the file lacks ${key}`);
    assert.ok(!("設定音量" in exported), "the player's settings stay on the device");
    const s = await state();
    assert.ok(s.page.events.some((e) => e.startsWith("world exported tavuli-world-")), JSON.stringify(s.page.events));
  });

  it("refuses a damaged file through the picker with the reason, and keeps the world", async () => {
    const before = await state();
    await pick({ name: "broken.json", mimeType: "application/json", buffer: Buffer.from("{\"SAVEHEXLISTint段階\": ") });
    await page.waitForFunction(() => window.tavuli.state().page.events.includes("world refused"), null, WAIT);
    const s = await state();
    assert.match(s.page.notice, /「broken\.json」は読み込めません/);
    assert.match(s.page.notice, /JSON として読めません/);
    assert.equal(await shown("Btm読込置き換える"), false);
    assert.deepEqual(s.missions, before.missions);
  });

  it("replaces the world with a picked file once the player confirms, keeping the old one aside", async () => {
    const before = await state();
    const changed = { ...exported, "STRING実績": "1" + "0".repeat(20) };
    await pick({ name: "phone.json", mimeType: "application/json", buffer: Buffer.from(JSON.stringify(changed)) });
    await page.waitForFunction(() => window.tavuli.state().page.events.includes("world offered"), null, WAIT);
    assert.deepEqual((await state()).missions, before.missions, "nothing is replaced before the answer");
    await tap("Btm読込置き換える");
    await page.waitForFunction(() => window.tavuli.state().page.events.includes("world imported"), null, WAIT);
    const s = await state();
    assert.notDeepEqual(s.missions, before.missions);
    assert.equal(await shown("Btmメニュー閉じる"), false, "play resumes on the imported world");
    const stored = await page.evaluate(() => {
      const out = {};
      for (let i = 0; i < localStorage.length; ++i) out[localStorage.key(i)] = localStorage.getItem(localStorage.key(i));
      return out;
    });
    assert.equal(JSON.parse(stored["tavuli.prefs"])["STRING実績"], changed["STRING実績"]);
    const aside = Object.keys(stored).filter((k) => k.startsWith("tavuli.prefs.replaced-"));
    assert.equal(aside.length, 1, JSON.stringify(Object.keys(stored)));
    assert.equal(JSON.parse(stored[aside[0]])["STRING実績"], exported["STRING実績"]);
    assert.deepEqual(problems, []);
  });
});
