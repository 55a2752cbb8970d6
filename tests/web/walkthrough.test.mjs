// The headless game compiled to wasm plays the whole walkthrough under node, from an empty data
// folder, and ends with every mission done, as the native one does.
import { it } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { mkdtempSync, rmSync, existsSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

const root = new URL("../..", import.meta.url).pathname;
const headless = join(root, "build/web-cmake/node/tavuli-headless.js");

it("the wasm headless game plays the walkthrough to its end", () => {
  const data = mkdtempSync(join(tmpdir(), "tavuli-wasm-"));
  try {
    // Node 20's own fetch would be taken for a browser's by the emscripten loader.
    const run = spawnSync(process.execPath, ["--no-experimental-fetch", headless, "--data-dir", data,
      "--script", join(root, "tests/walkthrough/full_game.txt"), "--state"], { encoding: "utf8", maxBuffer: 64 << 20 });
    assert.equal(run.status, 0, run.stderr.slice(-2000));
    const last = JSON.parse(run.stdout.trim().split("\n").pop());
    assert.equal(last.completion, 100);
    assert.equal(last.goal, 69);
    assert.match(run.stderr, /ran [0-9.]+ game seconds in [0-9.]+ wall seconds/);
    // The run must be clean, as the native one: a warning or an error line fails it.
    assert.doesNotMatch(run.stderr, /tavuli-headless: (warning|error): /);
    // The store was written on the game's thread, with no writer thread to wait for.
    assert.ok(existsSync(join(data, "prefs.json")));
  } finally {
    rmSync(data, { recursive: true, force: true });
  }
});
