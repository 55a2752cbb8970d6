// The page around the game: loading progress, a clear word when WebGL 2 is missing, the save when
// the page is hidden or left, sound after the first touch, full screen, and the offline cache.
"use strict";
(function () {
  var cover = document.getElementById("cover");
  var message = document.getElementById("message");
  var bar = document.querySelector("#bar > div");
  var canvas = document.getElementById("canvas");

  function fail(text) {
    message.textContent = text;
    bar.parentNode.style.display = "none";
    cover.classList.remove("gone");
  }
  var noWebGLText = "このブラウザーでは WebGL 2 が使えないため、遊べません。" +
    "新しいブラウザーで開くか、ハードウェアアクセラレーションを有効にしてください。";
  window.tavuliFailed = function (why) {
    console.warn("tavuli: cannot start: " + why);
    fail("ゲームを始められませんでした。\n" + why);
  };

  // The game's own context, with the attributes the game asks for (web_canvas.cpp), which the
  // game then takes as it is. It is made before the game's files are asked for: without WebGL 2
  // the player is told at once, and the megabytes of code and data are never downloaded.
  function makeContext() {
    // Sized first as the game sizes it (CSS pixels x the device's ratio, at most 2): a context
    // resized later makes its drawing buffer again.
    var box = canvas.getBoundingClientRect();
    var ratio = Math.min(2, Math.max(0.5, window.devicePixelRatio || 1));
    canvas.width = Math.round(box.width * ratio);
    canvas.height = Math.round(box.height * ratio);
    try {
      return canvas.getContext("webgl2", {alpha: false, depth: true, stencil: false,
        antialias: true, premultipliedAlpha: true, preserveDrawingBuffer: false});
    } catch (e) {
      return null;
    }
  }
  if (typeof WebGL2RenderingContext === "undefined" || !makeContext()) {
    fail(noWebGLText);
    return;
  }

  // Browsers start sound suspended until the player touches the page: every audio context made
  // is resumed at the next touch, click or key until it runs.
  var contexts = [];
  var Native = window.AudioContext || window.webkitAudioContext;
  if (Native) {
    var Tracked = function (options) {
      var c = new Native(options);
      contexts.push(c);
      return c;
    };
    Tracked.prototype = Native.prototype;
    window.AudioContext = Tracked;
    window.webkitAudioContext = Tracked;
  }
  var stopped = false;  // the world went to another tab (tabs.js)
  function unlockSound() {
    if (stopped) return;
    contexts.forEach(function (c) {
      if (c.state === "suspended") c.resume().catch(function () {});
    });
  }
  ["touchend", "pointerup", "mousedown", "keydown", "click"].forEach(function (type) {
    window.addEventListener(type, unlockSound, true);
  });

  var started = performance.now();
  window.tavuliFirstFrame = function () {
    window.tavuliFirstFrameAt = performance.now() - started;
    cover.classList.add("gone");
    canvas.focus();
  };

  // Leaving the page is the web's "quit": the game saves as the desktop does when it closes.
  window.addEventListener("pagehide", function () {
    if (Module.calledRun) Module._tavuli_page_hidden();
  });

  var button = document.getElementById("fullscreen");
  var root = document.documentElement;
  if (document.fullscreenEnabled && root.requestFullscreen) {
    button.style.display = "block";
    button.addEventListener("click", function () {
      if (document.fullscreenElement) document.exitFullscreen().catch(function () {});
      else root.requestFullscreen({navigationUI: "hide"}).catch(function () {});
      canvas.focus();
    });
    // The menu's boxes fill the window: the button makes way while it is open.
    setInterval(function () {
      if (!Module.calledRun) return;
      var open = window.tavuli.layout().buttons.some(function (b) {
        return b.name === "Btmメニュー閉じる";
      });
      button.style.visibility = open ? "hidden" : "visible";
    }, 250);
  }

  // What tests and tools read: the world as JSON, and where the stick and buttons are.
  window.tavuli = {
    state: function () { return JSON.parse(UTF8ToString(Module._tavuli_state())); },
    layout: function () { return JSON.parse(UTF8ToString(Module._tavuli_layout())); },
    sound: function () { return contexts.map(function (c) { return c.state; }); },
    // Another tab plays the world from now on: saved, and no more frames or sound here.
    stop: function () {
      stopped = true;
      var saved = Module.calledRun && Module._tavuli_page_stop();
      contexts.forEach(function (c) { c.suspend().catch(function () {}); });
      return !!saved;
    }
  };

  window.Module = {
    canvas: canvas,
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    setStatus: function (text) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || "");
      if (m) bar.style.width = Math.round((100 * Number(m[1])) / Number(m[2])) + "%";
    },
    // When the code and data are in and the game begins to start (the benchmark reads it).
    onRuntimeInitialized: function () { window.tavuliRuntimeAt = performance.now(); },
    onAbort: function (what) { fail("ゲームが止まりました。ページを読み込み直してください。(" + what + ")"); }
  };
  var script = document.createElement("script");
  script.src = "tavuli.js";
  script.onerror = function () { fail("ゲームを読み込めませんでした。接続を確かめて、読み込み直してください。"); };
  // Only once this tab plays the world: another tab may be playing it (tabs.js).
  if (window.tavuliTabs) window.tavuliTabs.whenPlaying(function () { document.body.appendChild(script); });
  else document.body.appendChild(script);

  if ("serviceWorker" in navigator && window.isSecureContext) {
    navigator.serviceWorker.register("sw.js").catch(function (e) { console.warn("tavuli: no offline copy: " + e); });
  }
})();
