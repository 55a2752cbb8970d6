// One tab plays the world at a time. The tab that plays holds a Web Lock; a tab opened while
// another plays says so and offers to play here. Asked, the playing tab saves, stops and says
// so, and lets the lock go; only then does the new tab load the game, which reads the world
// just saved. Where Web Locks are missing, the tabs ask each other over a BroadcastChannel (or
// storage events). Beneath this, the save itself is numbered, so that a tab that missed all of
// it still never writes over a newer world (sync_prefs.h).
"use strict";
(function () {
  var LOCK = "tavuli.world";
  var SAVE = "tavuli.prefs";        // the save's key (web_main.cpp)
  var GENERATION = "SAVE世代";      // its number inside (engine/prefs.h)
  var TAKE = "tavuli.tabs.take";    // sessionStorage: this tab asked for the world back
  var ANSWER_MS = 500;              // how long a tab without locks waits to hear of a player
  var GIVE_UP_MS = 5000;            // how long the playing tab may take to hand over
  var id = Math.random().toString(36).slice(2);
  var locks = navigator.locks && typeof navigator.locks.request === "function" ? navigator.locks : null;

  // "waiting" (nothing loaded yet), "asking" (this tab asked for the world), "playing",
  // "stopping", "stopped".
  var state = "waiting";
  var start = null;            // loads and starts the game (page.js)
  var release = null;          // lets the lock go
  var handedAt = null;         // the generation the tab that handed over saved
  var heard = false;           // without locks: another tab said it plays
  var timers = [];

  // ------------------------------------------------------------ messages between tabs

  var channel = null;
  try {
    if (typeof BroadcastChannel === "function") channel = new BroadcastChannel("tavuli.tabs");
  } catch (e) {}
  function post(type, extra) {
    var message = {type: type, from: id, nonce: Math.random()};
    for (var k in extra || {}) message[k] = extra[k];
    if (channel) return channel.postMessage(message);
    // A storage event reaches every other tab of the site when the value changes.
    try {
      localStorage.setItem("tavuli.tabs", JSON.stringify(message));
    } catch (e) {}
  }
  function receive(message) {
    if (!message || message.from === id) return;
    if (message.type === "take" && state === "playing") handOver();
    else if (message.type === "who" && state === "playing") post("here");
    else if (message.type === "here" && state === "waiting") heard = true;
    else if (message.type === "released" && state === "asking") {
      handedAt = typeof message.generation === "number" ? message.generation : null;
      if (!locks) play();
    }
  }
  if (channel) {
    channel.onmessage = function (e) { receive(e.data); };
  } else {
    window.addEventListener("storage", function (e) {
      if (e.key !== "tavuli.tabs" || !e.newValue) return;
      try {
        receive(JSON.parse(e.newValue));
      } catch (x) {}
    });
  }

  function storedGeneration() {
    try {
      var g = JSON.parse(localStorage.getItem(SAVE) || "{}")[GENERATION];
      return typeof g === "number" ? g : 0;
    } catch (e) {
      return 0;
    }
  }
  function later(f, ms) { timers.push(setTimeout(f, ms)); }
  function clearTimers() {
    timers.forEach(clearTimeout);
    timers = [];
  }

  // ------------------------------------------------------------ what the page shows

  var box = null, text = null, button = null;
  function show(words, onPress) {
    if (!box) {
      var style = document.createElement("style");
      style.textContent =
        "#tabs{position:fixed;inset:0;z-index:10;display:flex;flex-direction:column;" +
        "align-items:center;justify-content:center;gap:18px;padding:24px;box-sizing:border-box;" +
        "background:#bdd4e6;text-align:center;line-height:1.6}" +
        "#tabs.gone{display:none}#tabs p{margin:0;max-width:30em}" +
        "#tabs span{display:inline-block}" +
        "#tabs button{min-height:48px;min-width:44px;padding:0 28px;border:0;border-radius:24px;" +
        "background:#4f8a5b;color:#fff;font:inherit;font-size:17px}";
      document.head.appendChild(style);
      box = document.createElement("div");
      box.id = "tabs";
      text = document.createElement("p");
      button = document.createElement("button");
      button.type = "button";
      button.id = "tabs-play";
      button.textContent = "このタブで遊ぶ";
      box.appendChild(text);
      box.appendChild(button);
      document.body.appendChild(box);
    }
    // A line breaks only between its phrases ("|"), where it reads naturally.
    text.textContent = "";
    words.split("\n").forEach(function (line, i) {
      if (i > 0) text.appendChild(document.createElement("br"));
      line.split("|").forEach(function (phrase) {
        var span = document.createElement("span");
        span.textContent = phrase;
        text.appendChild(span);
      });
    });
    button.onclick = onPress;
    button.style.display = onPress ? "" : "none";
    box.classList.remove("gone");
  }
  function hide() {
    if (box) box.classList.add("gone");
  }

  // ------------------------------------------------------------ playing and handing over

  function play() {
    if (state === "playing" || state === "stopping" || state === "stopped") return;
    clearTimers();
    // The tab that handed over saved before it let go; its save is what this tab must read.
    var waited = 0;
    (function ready() {
      if (handedAt !== null && storedGeneration() < handedAt && waited < 3000) {
        waited += 50;
        return later(ready, 50);
      }
      state = "playing";
      hide();
      if (start) start();
    })();
  }

  // This tab holds the world until another asks for it (or takes the lock from a tab that
  // does not answer).
  function hold(lock) {
    if (!lock) return null;
    if (state !== "waiting" && state !== "asking") return null;  // a second grant: let it go
    play();
    return new Promise(function (done) { release = done; });
  }
  function whenStolen(e) {
    if (e && e.name === "AbortError") handOver();
  }

  function handOver() {
    if (state !== "playing") return;
    state = "stopping";
    (function stop() {
      // A game still loading has not read the world yet: it stops once it has started.
      if (!window.Module || !window.Module.calledRun) return setTimeout(stop, 100);
      var saved = !!(window.tavuli && window.tavuli.stop && window.tavuli.stop());
      state = "stopped";
      post("released", {generation: storedGeneration()});
      if (release) release();
      release = null;
      // The game has told why it could not save (storage full, refused); the player must know
      // that the other tab does not have this tab's last steps.
      show("別のタブで遊んでいます。|このタブは止めました。" +
           (saved ? "" : "\nこのタブで最後に遊んだ分は|保存できませんでした。"), takeBack);
    })();
  }

  // A stopped tab plays again as a new one does: loaded afresh, with the world the other tab saves.
  function takeBack() {
    try {
      sessionStorage.setItem(TAKE, "1");
    } catch (e) {}
    location.reload();
  }

  function ask() {
    state = "asking";
    handedAt = null;
    show("読み込み中…", null);
    post("take");
    if (locks) {
      locks.request(LOCK, hold).catch(whenStolen);
      // A tab that does not answer (frozen, stuck) has the lock taken from it; its save, should
      // it come later, cannot go over this tab's newer one.
      later(function () {
        if (state === "asking") locks.request(LOCK, {steal: true}, hold).catch(whenStolen);
      }, GIVE_UP_MS);
    } else {
      later(play, GIVE_UP_MS);
    }
  }

  function elsewhere() {
    state = "waiting";
    show("このゲームは|別のタブで開いています。\nこのタブで遊ぶと、|あちらのタブは|保存して止まります。", ask);
  }

  function begin() {
    var asked = false;
    try {
      asked = sessionStorage.getItem(TAKE) !== null;
      sessionStorage.removeItem(TAKE);
    } catch (e) {}
    if (asked) return ask();
    if (locks) {
      // A page just reloaded may still hold the lock for a moment as it goes away.
      var tries = [0, 250, 750, 1500];
      (function attempt(n) {
        locks.request(LOCK, {ifAvailable: true}, function (lock) {
          if (lock) return hold(lock);
          if (n + 1 < tries.length) later(function () { attempt(n + 1); }, tries[n + 1] - tries[n]);
          else elsewhere();
          return null;
        }).catch(whenStolen);
      })(0);
    } else {
      post("who");
      later(function () {
        if (heard) elsewhere();
        else play();
      }, ANSWER_MS);
    }
  }

  window.tavuliTabs = {
    // Runs `load` once this tab plays the world. Asked only by a page that can show the game,
    // so that a browser that cannot holds no lock and says why.
    whenPlaying: function (load) {
      if (start) return;
      start = load;
      begin();
    },
    state: function () { return state; }
  };
})();
