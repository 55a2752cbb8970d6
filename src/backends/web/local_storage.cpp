#include "backends/web/local_storage.h"

#include <cstdlib>

#include <emscripten.h>

namespace {

// localStorage may be missing or refuse (private modes, storage turned off, quota): every call
// answers instead of throwing into the game. Texts cross as UTF-8 with their length, so that a
// NUL inside a value is kept whole.

// 1: the value is in *out (malloc'd, *length bytes); 0: nothing stored under the key; -1: the
// storage could not be read, which is not "nothing stored".
// clang-format off
EM_JS(int, tavuli_storage_get, (const char* key, char** out, int* length), {
  var v;
  try {
    v = window.localStorage.getItem(UTF8ToString(key));
  } catch (e) {
    return -1;
  }
  if (v === null) return 0;
  var bytes = new TextEncoder().encode(v);
  var p = _malloc(bytes.length + 1);
  HEAPU8.set(bytes, p);
  HEAPU8[p + bytes.length] = 0;
  HEAP32[out >> 2] = p;
  HEAP32[length >> 2] = bytes.length;
  return 1;
});
// clang-format on

// 0: stored; 1: no room; 2: refused otherwise. *why gets the browser's reason (malloc'd). No room
// is told by the exception's name or code, which browsers keep, not by its message.
// clang-format off
EM_JS(int, tavuli_storage_set, (const char* key, const char* value, int length, char** why), {
  try {
    var text = new TextDecoder().decode(HEAPU8.subarray(value, value + length));
    window.localStorage.setItem(UTF8ToString(key), text);
    return 0;
  } catch (e) {
    var full = !!e && (e.name === "QuotaExceededError" || e.name === "NS_ERROR_DOM_QUOTA_REACHED" ||
                       e.code === 22 || e.code === 1014);
    var reason = String(e && e.name ? e.name + ": " + e.message : e) || "refused";
    var n = lengthBytesUTF8(reason) + 1;
    var p = _malloc(n);
    stringToUTF8(reason, p, n);
    HEAP32[why >> 2] = p;
    return full ? 1 : 2;
  }
});
// clang-format on

// Keeps a value under a key of its own, KEY.KIND-TIME or KEY.KIND-TIME-N (KIND: damaged,
// other-tab, or replaced for a world an imported one took the place of), or under `previous`
// when it is one of those (the same world kept again), and at most three keys of a kind: the
// oldest go, first to make room for the new one when storage is full, then any beyond three.
// The key used (malloc'd), or 0 when it could not be kept.
// clang-format off
EM_JS(char*, tavuli_storage_keep_aside, (const char* key, const char* kind, const char* value,
                                         int length, const char* previous), {
  var base = UTF8ToString(key) + "." + UTF8ToString(kind) + "-";
  var again = UTF8ToString(previous);
  var s;
  try {
    s = window.localStorage;
  } catch (e) {
    return 0;
  }
  var kept = function() {
    var list = [];
    for (var i = 0; i < s.length; ++i) {
      var k = s.key(i);
      if (k === null || k.indexOf(base) !== 0) continue;
      var m = /^(\d+)(?:-(\d+))?$/.exec(k.substring(base.length));
      list.push({k: k, t: m ? Number(m[1]) : 0, n: m && m[2] ? Number(m[2]) : 0});
    }
    list.sort(function(a, b) { return a.t - b.t || a.n - b.n; });
    return list;
  };
  try {
    var text = new TextDecoder().decode(HEAPU8.subarray(value, value + length));
    var t = Date.now();
    var name = base + t;
    if (again.indexOf(base) === 0) name = again;
    else for (var n = 2; s.getItem(name) !== null; ++n) name = base + t + "-" + n;
    for (;;) {
      try {
        s.setItem(name, text);
        break;
      } catch (e) {
        var full = !!e && (e.name === "QuotaExceededError" ||
                           e.name === "NS_ERROR_DOM_QUOTA_REACHED" || e.code === 22 ||
                           e.code === 1014);
        var older = kept();
        if (!full || older.length === 0) return 0;
        s.removeItem(older[0].k);
      }
    }
    var all = kept().filter(function(x) { return x.k !== name; });
    while (all.length > 2) s.removeItem(all.shift().k);
    var size = lengthBytesUTF8(name) + 1;
    var p = _malloc(size);
    stringToUTF8(name, p, size);
    return p;
  } catch (e) {
    return 0;
  }
});
// clang-format on

// clang-format off
EM_JS(void, tavuli_storage_persist, (), {
  try {
    if (navigator.storage && navigator.storage.persist)
      navigator.storage.persist().catch(function() {});
  } catch (e) {
  }
});
// clang-format on

std::string taken(char* p) {
  std::string s = p ? p : "";
  std::free(p);
  return s;
}

}  // namespace

namespace tavuli::web {

bool LocalStorageMedium::read(std::optional<std::string>& text) {
  char* p = nullptr;
  int length = 0;
  const int got = tavuli_storage_get(key_.c_str(), &p, &length);
  if (got < 0) return false;
  if (got > 0) {
    text = std::string(p, size_t(length));
    std::free(p);
  }
  return true;
}

bool LocalStorageMedium::write(const std::string& text, Refusal& refusal) {
  char* why = nullptr;
  const int result = tavuli_storage_set(key_.c_str(), text.data(), int(text.size()), &why);
  if (result == 0) return true;
  refusal.why = taken(why);
  refusal.full = result == 1;
  return false;
}

std::string LocalStorageMedium::keepAside(const std::string& text) {
  return taken(
      tavuli_storage_keep_aside(key_.c_str(), "damaged", text.data(), int(text.size()), ""));
}

std::string LocalStorageMedium::keepOther(const std::string& text, const std::string& previous) {
  return taken(tavuli_storage_keep_aside(key_.c_str(), "other-tab", text.data(), int(text.size()),
                                         previous.c_str()));
}

std::string LocalStorageMedium::keepCopy(const std::string& text, const std::string& label) {
  return taken(
      tavuli_storage_keep_aside(key_.c_str(), label.c_str(), text.data(), int(text.size()), ""));
}

void askForPersistentStorage() {
  tavuli_storage_persist();
}

}  // namespace tavuli::web
