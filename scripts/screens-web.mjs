// Screenshots of the web build (build/web) in chromium headless, played like a phone held
// upright and sideways, in each state of the interface: playing, the menu's guide, items and
// settings, the new game's confirmation, and the question before an imported world replaces
// this one. Buttons are pressed with touches, as a finger would.
//   NODE_PATH=/usr/share/nodejs node scripts/screens-web.mjs [OUT]   (default build/screens-web)
import { mkdir, writeFile } from "node:fs/promises";
import { join, resolve } from "node:path";

import { launch } from "../tests/web/browser.mjs";
import { serve } from "../web/tools/serve.mjs";

const root = new URL("..", import.meta.url).pathname;
const out = resolve(process.argv[2] || join(root, "build/screens-web"));
const WAIT = { timeout: 120_000, polling: 50 };
const PHONES = [
  { name: "390x844-dpr3", viewport: { width: 390, height: 844 } },
  { name: "844x390-dpr3", viewport: { width: 844, height: 390 } },
];
// Each state: the button pressed to reach it from the one before.
const STATES = [
  ["guide", "Btmメニュー"],
  ["items", "Btmアイテム"],
  ["settings", "Btm設定"],
  ["confirm", "Btm新しいゲーム"],
];

async function framesPass(page, frames) {
  const from = await page.evaluate(() => window.tavuli.state().page.frames);
  await page.waitForFunction((n) => window.tavuli.state().page.frames >= n, from + frames, WAIT);
}

async function touchAt(cdp, at) {
  const point = { x: at[0], y: at[1], radiusX: 4, radiusY: 4, force: 1, id: 1 };
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [point] });
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
}

async function tap(page, cdp, name) {
  let { buttons } = await page.evaluate(() => window.tavuli.layout());
  // a settings row on a later page of a small window: the pages turn until it shows
  for (let turn = 0; turn < 8 && !buttons.some((b) => b.name === name); turn++) {
    const next = buttons.find((b) => b.name === "Btm設定次へ");
    if (!next) break;
    await touchAt(cdp, next.at);
    await framesPass(page, 3);
    ({ buttons } = await page.evaluate(() => window.tavuli.layout()));
  }
  const button = buttons.find((b) => b.name === name);
  if (!button) throw new Error(`${name} is not on screen: ${buttons.map((b) => b.name).join(" ")}`);
  await touchAt(cdp, button.at);
}

await mkdir(out, { recursive: true });
const { server, url } = await serve(join(root, "build/web"));
const browser = await launch();
try {
  for (const phone of PHONES) {
    const context = await browser.newContext({
      viewport: phone.viewport, deviceScaleFactor: 3, hasTouch: true, isMobile: true,
    });
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await page.goto(url);
    await page.waitForFunction(() => window.tavuliFirstFrameAt !== undefined, null, WAIT);
    await framesPass(page, 150);  // the achievement box slides in
    const shoot = async (state) => {
      const file = join(out, `${phone.name}-${state}.png`);
      await writeFile(file, await page.screenshot());
      console.log(file);
    };
    await shoot("playing");
    for (const [state, button] of STATES) {
      await tap(page, cdp, button);
      await framesPass(page, 45);  // the boxes slide in in half a second
      await shoot(state);
    }
    // A world file picked to import (a save from the walkthrough): the question before it
    // replaces this world.
    await tap(page, cdp, "Btm新しいゲームやめる");
    const chooser = page.waitForEvent("filechooser", WAIT);
    await tap(page, cdp, "Btm読み込む");
    await (await chooser).setFiles(join(root, "tests/fuzz/corpus/restore/walkthrough_33_percent.json"));
    await framesPass(page, 45);
    await shoot("import");
    await context.close();
  }
} finally {
  await browser.close();
  server.closeAllConnections();
  server.close();
}
