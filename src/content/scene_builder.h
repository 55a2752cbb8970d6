// Builds the scene from the scene description: resources/scene.json and the fragments its
// "include" lists (resources/scene/*.json), merged in order. See docs/architecture.md.
//
// Order: assets (meshes, materials, sprites, synthesised sounds), the physics layer matrix, the
// settings, then every object with its components, and only then the game components' fields,
// so a field may name an object that comes later in the file. Every missing or malformed entry
// is collected with its place in the file; the caller stops start-up when any were found.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/component_registry.h"
#include "engine/engine.h"

namespace tavuli {

// One file of the description: its name as the resource loader knows it, and its parsed text.
struct SceneFragment {
  std::string file;
  nlohmann::json doc;
};

struct SceneBuild {
  std::vector<std::string> errors;  // "FILE: entry path: what is wrong", in file order
  nlohmann::json settings = nlohmann::json::object();  // merged "settings"
  bool ok() const { return errors.empty(); }
};

// Reads `rootName` and its includes through the engine's resource loader and builds the scene.
SceneBuild buildScene(Engine& engine, const ComponentRegistry& registry,
                      const std::string& rootName = "scene.json");

// Objects already in the scene, by the path the fragments name them with: a part of the
// description built around objects made otherwise (a test's own Manager) binds to them as if
// the fragments had declared them.
using KnownObjects = std::map<std::string, ObjectRef>;

// The same from files already read (tests, tools): the first is the root; its "include" list is
// ignored here, the fragments given are used in their order.
SceneBuild buildScene(Engine& engine, const ComponentRegistry& registry,
                      const std::vector<SceneFragment>& fragments, const KnownObjects& known = {});

// Reads the root and its includes. Errors (unreadable file, bad JSON) go to `errors`.
std::vector<SceneFragment> loadSceneFragments(const ResourceLoader& loader,
                                              const std::string& rootName,
                                              std::vector<std::string>& errors);

}  // namespace tavuli
