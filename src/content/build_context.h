// State shared by the builder's passes (src/content/scene_*.cpp); not for game code.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "content/component_registry.h"
#include "content/json_entry.h"
#include "content/scene_builder.h"
#include "engine/engine.h"

namespace tavuli {

struct PendingBind {
  Bindable* component;  // owned by its object; the build creates but never destroys objects
  const Json* fields;
  std::string where;
  std::string type;
};

struct BuildContext {
  Engine& engine;
  const ComponentRegistry& registry;
  SceneErrors errors;
  Json settings = Json::object();
  std::map<std::string, std::vector<ObjectRef>> paths;  // absolute path -> objects there
  std::vector<PendingBind> binds;
  // Which file declared each asset (by kind and name), to name both files on a clash.
  std::map<std::string, std::string> declaredIn;

  ObjectRef resolve(const std::string& path, std::string& why) const;
};

// Calls `fn(name, entry)` for each member of `table`, an object of named entries that only one
// file may declare: `where` names the table in messages, `declared` is its place among the
// declared names, `file` the file at hand.
template <class Fn>
void eachNamedEntry(BuildContext& ctx, const Json& table, const std::string& where,
                    const std::string& declared, const std::string& file, Fn fn) {
  for (auto e = table.begin(); e != table.end(); ++e) {
    const std::string place = where + " " + inQuotes(e.key());
    auto [prev, fresh] = ctx.declaredIn.emplace(declared + "/" + e.key(), file);
    if (!fresh) {
      ctx.errors.add(place, "already declared in " + prev->second);
      continue;
    }
    if (!e->is_object()) {
      ctx.errors.add(place, "expected an object, found " + brief(*e));
      continue;
    }
    JsonEntry entry(*e, place, ctx.errors);
    fn(e.key(), entry);
    entry.finish();
  }
}

void buildAssets(BuildContext& ctx, const SceneFragment& fragment);
void buildObjects(BuildContext& ctx, const SceneFragment& fragment);
void buildLooks(BuildContext& ctx, const SceneFragment& fragment);  // scene_looks.cpp

}  // namespace tavuli
