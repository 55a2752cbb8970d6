/*
 * Checks and converts single JSON values, and reads the members of one object through JsonEntry. A
 * typed getter goes through get() and raw(), which notes the member as known, then converts it or
 * reports it with the entry's place. finish() relies on those notes, so it belongs after the last
 * getter.
 */
#include "content/json_entry.h"

#include <cctype>
#include <cfloat>
#include <climits>

namespace tavuli {

// `out` is written only on success. Eight digits carry alpha in the last two: "#FF000080" gives
// 0x80 = 128, and 128 / 255 is about 0.5; six digits give 1. The digit check must precede
// std::stoi, which would accept a sign or a space.
bool parseColor(const std::string& text, Color& out) {
  std::string hex = !text.empty() && text[0] == '#' ? text.substr(1) : text;
  if (hex.size() != 6 && hex.size() != 8) return false;
  for (char c : hex)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  float alpha = 1.0f;
  if (hex.size() == 8) alpha = float(std::stoi(hex.substr(6, 2), nullptr, 16)) / 255.0f;
  out = Color::fromHex(hex.substr(0, 6), alpha);
  return true;
}

bool asFloat(const Json& v, float& out) {
  if (!v.is_number()) return false;
  const double d = v.get<double>();
  // The range is tested as a double, before narrowing: 1e300 is a fine double but fits no float.
  // Written as a negated "inside" test, it refuses NaN as well.
  if (!(d >= -double(FLT_MAX) && d <= double(FLT_MAX))) return false;
  out = float(d);
  return true;
}

bool asInt(const Json& v, int& out) {
  // Unsigned comes first because nlohmann's is_number_integer() is true for unsigned values too.
  // Comparing as uint64_t keeps a huge value from turning negative; 3000000000 is above INT_MAX
  // and refused. A number such as 3.0 is a double and falls to the last branch.
  if (v.is_number_unsigned()) {
    if (v.get<uint64_t>() > uint64_t(INT_MAX)) return false;
  } else if (v.is_number_integer()) {
    const int64_t i = v.get<int64_t>();
    if (i < INT_MIN || i > INT_MAX) return false;
  } else {
    return false;
  }
  out = int(v.get<int64_t>());
  return true;
}

std::string brief(const Json& value) {
  // The replace handler keeps dump() from throwing on text that is not valid UTF-8.
  std::string s = value.dump(-1, ' ', false, Json::error_handler_t::replace);
  if (s.size() > 60) s = s.substr(0, 57) + "...";
  return s;
}

std::string inQuotes(const std::string& s) {
  return "\"" + s + "\"";
}

JsonEntry::JsonEntry(const Json& obj, std::string where, SceneErrors& errors)
    : obj_(obj), where_(std::move(where)), errors_(errors) {
  if (obj_.is_object()) known_.reserve(obj_.size());
}

const Json* JsonEntry::raw(const char* key) {
  return obj_.is_object() ? known_.find(obj_, key) : nullptr;
}

// A member holding null is not missing: it is returned, and the typed getters report it as
// malformed.
const Json* JsonEntry::get(const char* key, bool required) {
  const Json* v = raw(key);
  if (!v && required) fail(key, "missing");
  return v;
}

bool JsonEntry::text(const char* key, std::string& out, bool required) {
  const Json* v = get(key, required);
  if (!v) return false;
  if (!v->is_string()) {
    fail(key, "expected a text, found " + brief(*v));
    return false;
  }
  out = v->get<std::string>();
  return true;
}

bool JsonEntry::number(const char* key, float& out, bool required) {
  const Json* v = get(key, required);
  if (!v) return false;
  if (!asFloat(*v, out)) {
    fail(key, "expected a number, found " + brief(*v));
    return false;
  }
  return true;
}

bool JsonEntry::integer(const char* key, int& out, bool required) {
  const Json* v = get(key, required);
  if (!v) return false;
  if (!asInt(*v, out)) {
    fail(key, "expected a whole number, found " + brief(*v));
    return false;
  }
  return true;
}

bool JsonEntry::boolean(const char* key, bool& out, bool required) {
  const Json* v = get(key, required);
  if (!v) return false;
  if (!v->is_boolean()) {
    fail(key, "expected true or false, found " + brief(*v));
    return false;
  }
  out = v->get<bool>();
  return true;
}

namespace {
// Can leave `out` half filled, as [1, "a"] does, so vec2() and vec3() pass a scratch array.
bool numbers(const Json& v, size_t n, float* out) {
  if (!v.is_array() || v.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (!asFloat(v[i], out[i])) return false;
  return true;
}
}  // namespace

bool JsonEntry::vec2(const char* key, glm::vec2& out, bool required) {
  const Json* v = get(key, required);
  if (!v) return false;
  float f[2];
  if (!numbers(*v, 2, f)) {
    fail(key, "expected [x, y], found " + brief(*v));
    return false;
  }
  out = {f[0], f[1]};
  return true;
}

bool JsonEntry::vec3(const char* key, glm::vec3& out, bool required) {
  const Json* v = get(key, required);
  if (!v) return false;
  float f[3];
  if (!numbers(*v, 3, f)) {
    fail(key, "expected [x, y, z], found " + brief(*v));
    return false;
  }
  out = {f[0], f[1], f[2]};
  return true;
}

bool JsonEntry::color(const char* key, Color& out, bool required) {
  const Json* v = get(key, required);
  if (!v) return false;
  if (!v->is_string() || !parseColor(v->get<std::string>(), out)) {
    fail(key, "expected a colour \"#RRGGBB\", found " + brief(*v));
    return false;
  }
  return true;
}

void JsonEntry::finish() {
  if (!obj_.is_object()) return;
  known_.eachOther(obj_, [&](const std::string& key) { fail(key, "unknown key"); });
}

}  // namespace tavuli
