#include "backends/web/local_storage.h"

#include <cstdlib>
#include <ctime>

#include <emscripten.h>

namespace {

// localStorage may be missing or refuse (private modes, storage turned off, quota): every call
// answers instead of throwing into the game.
// clang-format off
EM_JS(char*, tavuli_storage_get, (const char* key), {
  try {
    var v = window.localStorage.getItem(UTF8ToString(key));
    if (v === null) return 0;
    var n = lengthBytesUTF8(v) + 1;
    var p = _malloc(n);
    stringToUTF8(v, p, n);
    return p;
  } catch (e) {
    return 0;
  }
});
// clang-format on

// "" when written, else the browser's reason (malloc'd).
// clang-format off
EM_JS(char*, tavuli_storage_set, (const char* key, const char* value), {
  var why = "";
  try {
    window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
  } catch (e) {
    why = String(e && e.name ? e.name + ": " + e.message : e) || "refused";
  }
  var n = lengthBytesUTF8(why) + 1;
  var p = _malloc(n);
  stringToUTF8(why, p, n);
  return p;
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
  if (char* p = tavuli_storage_get(key_.c_str())) text = taken(p);
  return true;
}

bool LocalStorageMedium::write(const std::string& text, std::string* error) {
  std::string why = taken(tavuli_storage_set(key_.c_str(), text.c_str()));
  if (why.empty()) return true;
  if (error) *error = why;
  return false;
}

std::string LocalStorageMedium::keepAside(const std::string& text) {
  // Dated, so that a second damaged save never replaces the first one kept.
  const std::string aside = key_ + ".damaged-" + std::to_string(std::time(nullptr));
  return taken(tavuli_storage_set(aside.c_str(), text.c_str())).empty() ? aside : "";
}

void askForPersistentStorage() {
  tavuli_storage_persist();
}

}  // namespace tavuli::web
