// Minifies one of the page's scripts with Debian's terser (node-terser): stdin to stdout.
//   node minify.cjs [--game PAGE_SCRIPT...]
// With --game it is emscripten's runtime (tavuli.js), whose top-level names are renamed too,
// except those a page script or a test reaches by name: every word of the page scripts given,
// and the runtime's own names that tools use.
"use strict";
const fs = require("fs");
const { minify } = require("terser");

const RUNTIME_NAMES = ["Module", "FS", "GL", "ENV", "HEAP8", "HEAPU8", "HEAP16", "HEAPU16",
  "HEAP32", "HEAPU32", "HEAPF32", "HEAPF64", "UTF8ToString", "stringToUTF8", "lengthBytesUTF8",
  "ccall", "cwrap", "callMain", "wasmMemory", "_malloc", "_free"];

const args = process.argv.slice(2);
const game = args[0] === "--game";
const reserved = new Set(RUNTIME_NAMES);
if (game) {
  for (const file of args.slice(1)) {
    for (const word of fs.readFileSync(file, "utf8").match(/[A-Za-z_$][\w$]*/g) || []) {
      reserved.add(word);
    }
  }
}

const source = fs.readFileSync(0, "utf8");
minify(source, {
  ecma: 2017,
  toplevel: game,
  compress: { passes: 2 },
  mangle: { reserved: [...reserved] },
  format: { comments: false },
}).then((result) => {
  process.stdout.write(result.code);
}, (error) => {
  process.stderr.write(`minify: ${error.message || error}\n`);
  process.exit(1);
});
