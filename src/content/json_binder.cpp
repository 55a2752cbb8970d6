/*
 * Copies the values of a component's JSON fields into C++ variables, turning names into shared
 * assets and paths into object references. Each field() overload gets its member from lookup(),
 * directly or through asset(), checks it, and writes `out` only when that worked, so a caller's
 * default survives a false return. Problems go to the shared SceneErrors list and reading goes on,
 * so one run can report many. After the last field() call, finish() names the members left over.
 */
#include "content/json_binder.h"

namespace tavuli {

JsonBinder::JsonBinder(const Json* fields, std::string where, const AssetStore& assets,
                       PathResolver resolve, SceneErrors& errors)
    : fields_(fields),
      where_(std::move(where)),
      assets_(assets),
      resolve_(std::move(resolve)),
      errors_(errors) {}

void JsonBinder::fail(const std::string& name, const std::string& why) {
  errors_.add(where_ + " fields." + name, why);
}

// With null `fields_`, or a value that is not an object, every name counts as absent: a required
// one is reported as missing, an optional one fails quietly. A member holding JSON null counts as
// found, so the callers decide what null means.
const Json* JsonBinder::lookup(const std::string& name, bool optional) {
  if (fields_ && fields_->is_object())
    if (const Json* v = asked_.find(*fields_, name)) return v;
  if (!optional) fail(name, "missing");
  return nullptr;
}

bool JsonBinder::field(const std::string& name, ObjectRef& out, bool optional) {
  const Json* v = lookup(name, optional);
  if (!v) return false;
  if (v->is_null()) {  // explicitly nothing
    out = {};
    return true;
  }
  if (!v->is_string() || v->get<std::string>().empty()) {
    fail(name, "expected an object path, found " + brief(*v));
    return false;
  }
  // The result is held in `obj` first, so a path that does not resolve leaves the reference
  // already in `out`.
  std::string why;
  ObjectRef obj = resolve_(v->get<std::string>(), why);
  if (!obj) {
    fail(name, why);
    return false;
  }
  out = obj;
  return true;
}

// `kind` only words the messages. Null clears `out` and returns true, while an unknown name
// returns false and leaves it alone. On success `out` shares the table's own asset, not a copy.
template <class T>
bool JsonBinder::asset(const std::string& name, std::shared_ptr<const T>& out, bool optional,
                       const std::map<std::string, std::shared_ptr<const T>>& table,
                       const char* kind) {
  const Json* v = lookup(name, optional);
  if (!v) return false;
  if (v->is_null()) {
    out = nullptr;
    return true;
  }
  if (!v->is_string()) {
    fail(name, std::string("expected a ") + kind + " name, found " + brief(*v));
    return false;
  }
  auto it = table.find(v->get<std::string>());
  if (it == table.end()) {
    fail(name, std::string("no ") + kind + " named " + inQuotes(v->get<std::string>()));
    return false;
  }
  out = it->second;
  return true;
}

bool JsonBinder::field(const std::string& name, MaterialPtr& out, bool optional) {
  return asset(name, out, optional, assets_.materials, "material");
}
bool JsonBinder::field(const std::string& name, SpritePtr& out, bool optional) {
  return asset(name, out, optional, assets_.sprites, "sprite");
}
bool JsonBinder::field(const std::string& name, ClipPtr& out, bool optional) {
  return asset(name, out, optional, assets_.clips, "sound");
}

bool JsonBinder::field(const std::string& name, std::vector<MaterialPtr>& out, bool optional) {
  const Json* v = lookup(name, optional);
  if (!v) return false;
  if (!v->is_array()) {
    fail(name, "expected a list of material names, found " + brief(*v));
    return false;
  }
  // Gathered aside, so one bad item leaves `out` as it was, while the loop goes on to report each
  // bad item by its index, as in `fields.walls[2]`. An empty list is valid and empties `out`; null
  // is refused here, unlike in asset().
  std::vector<MaterialPtr> list;
  bool ok = true;
  for (size_t i = 0; i < v->size(); ++i) {
    const Json& item = (*v)[i];
    const std::string at = name + "[" + std::to_string(i) + "]";
    if (!item.is_string()) {
      fail(at, "expected a material name, found " + brief(item));
      ok = false;
      continue;
    }
    auto it = assets_.materials.find(item.get<std::string>());
    if (it == assets_.materials.end()) {
      fail(at, "no material named " + inQuotes(item.get<std::string>()));
      ok = false;
      continue;
    }
    list.push_back(it->second);
  }
  if (ok) out = std::move(list);
  return ok;
}

bool JsonBinder::field(const std::string& name, std::string& out, bool optional) {
  const Json* v = lookup(name, optional);
  if (!v) return false;
  if (!v->is_string()) {
    fail(name, "expected a text, found " + brief(*v));
    return false;
  }
  out = v->get<std::string>();
  return true;
}

bool JsonBinder::field(const std::string& name, int& out, bool optional) {
  const Json* v = lookup(name, optional);
  if (!v) return false;
  int i = 0;
  if (!asInt(*v, i)) {
    fail(name, "expected a whole number, found " + brief(*v));
    return false;
  }
  out = i;
  return true;
}

bool JsonBinder::field(const std::string& name, float& out, bool optional) {
  const Json* v = lookup(name, optional);
  if (!v) return false;
  float f = 0;
  if (!asFloat(*v, f)) {
    fail(name, "expected a number, found " + brief(*v));
    return false;
  }
  out = f;
  return true;
}

bool JsonBinder::field(const std::string& name, bool& out, bool optional) {
  const Json* v = lookup(name, optional);
  if (!v) return false;
  if (!v->is_boolean()) {
    fail(name, "expected true or false, found " + brief(*v));
    return false;
  }
  out = v->get<bool>();
  return true;
}

bool JsonBinder::field(const std::string& name, glm::vec2& out, bool optional) {
  const Json* v = lookup(name, optional);
  if (!v) return false;
  glm::vec2 p;
  // The size test must come before the indexing, as nlohmann's const operator[] does not check
  // bounds.
  if (!v->is_array() || v->size() != 2 || !asFloat((*v)[0], p.x) || !asFloat((*v)[1], p.y)) {
    fail(name, "expected [x, y], found " + brief(*v));
    return false;
  }
  out = p;
  return true;
}

bool JsonBinder::field(const std::string& name, Color& out, bool optional) {
  const Json* v = lookup(name, optional);
  if (!v) return false;
  Color c;
  if (!v->is_string() || !parseColor(v->get<std::string>(), c)) {
    fail(name, "expected a colour \"#RRGGBB\", found " + brief(*v));
    return false;
  }
  out = c;
  return true;
}

// Call this after the component's field() calls, or fields not yet asked for are reported too. A
// field that was found but malformed counts as asked, so it is not reported twice.
void JsonBinder::finish(const std::string& typeName) {
  if (!fields_) return;
  if (!fields_->is_object()) {
    errors_.add(where_ + " fields", "expected an object of field names, found " + brief(*fields_));
    return;
  }
  asked_.eachOther(*fields_,
                   [&](const std::string& key) { fail(key, "not a field of " + typeName); });
}

}  // namespace tavuli
