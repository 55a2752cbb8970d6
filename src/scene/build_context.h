// State shared by the builder's passes (src/scene/scene_*.cpp); not for game code.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "scene/component_registry.h"
#include "scene/json_entry.h"
#include "scene/scene_builder.h"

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

void buildAssets(BuildContext& ctx, const SceneFragment& fragment);
void buildObjects(BuildContext& ctx, const SceneFragment& fragment);
void buildLooks(BuildContext& ctx, const SceneFragment& fragment);  // scene_looks.cpp

}  // namespace tavuli
