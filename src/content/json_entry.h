// Reading one entry of the scene description with its place in the file, so that every missing or
// malformed value is reported as `FILE: objects[3] "Map" components[0] size: expected [x, y]`.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "engine/assets.h"

namespace tavuli {

using Json = nlohmann::json;

// Problems found while building; start-up stops when any were found.
struct SceneErrors {
  std::vector<std::string> list;
  void add(const std::string& where, const std::string& what) {
    list.push_back(where + ": " + what);
  }
};

// "#RRGGBB" or "#RRGGBBAA" (the leading '#' may be left out). False when malformed.
bool parseColor(const std::string& text, Color& out);
// A number that fits a float / a whole number that fits an int (the file may hold 1e300).
bool asFloat(const Json& v, float& out);
bool asInt(const Json& v, int& out);
// A JSON value shown briefly in a message (strings quoted, long values cut).
std::string brief(const Json& value);
// A name in quotes for messages.
std::string inQuotes(const std::string& s);

// The members of one JSON object that look-ups found, by address, so that the others can be named
// as typos. Entries hold a few keys, so a short list beats a set of copied names.
class FoundMembers {
 public:
  void reserve(size_t n) { found_.reserve(n); }
  // The member `key` of the object `obj`, noted as found; null when absent.
  template <class Key>
  const Json* find(const Json& obj, const Key& key) {
    auto it = obj.find(key);
    if (it == obj.end()) return nullptr;
    found_.push_back(&*it);
    return &*it;
  }
  // Calls `fn` with the key of each member of `obj` that no find() returned.
  template <class F>
  void eachOther(const Json& obj, F&& fn) const {
    for (auto it = obj.begin(); it != obj.end(); ++it)
      if (std::find(found_.begin(), found_.end(), &*it) == found_.end()) fn(it.key());
  }

 private:
  std::vector<const Json*> found_;
};

// An object entry of the file. Each getter leaves `out` alone when the key is absent (and reports
// it when `required`), reports a malformed value, and remembers the key as known so that
// `finish()` can report the keys nothing asked for (typos).
class JsonEntry {
 public:
  JsonEntry(const Json& obj, std::string where, SceneErrors& errors);
  bool isObject() const { return obj_.is_object(); }
  const std::string& where() const { return where_; }
  bool has(const char* key) const { return obj_.is_object() && obj_.contains(key); }
  const Json* raw(const char* key);  // marks the key known; null when absent

  bool text(const char* key, std::string& out, bool required = false);
  bool number(const char* key, float& out, bool required = false);
  bool integer(const char* key, int& out, bool required = false);
  bool boolean(const char* key, bool& out, bool required = false);
  bool vec2(const char* key, glm::vec2& out, bool required = false);
  bool vec3(const char* key, glm::vec3& out, bool required = false);
  bool color(const char* key, Color& out, bool required = false);

  void fail(const std::string& key, const std::string& why) {
    errors_.add(where_ + " " + key, why);
  }
  // Reports the keys no getter asked for.
  void finish();

 private:
  const Json* get(const char* key, bool required);
  const Json& obj_;
  std::string where_;
  SceneErrors& errors_;
  FoundMembers known_;  // what the getters found: finish() names the rest
};

}  // namespace tavuli
