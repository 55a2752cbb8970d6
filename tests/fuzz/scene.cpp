// The scene description: any text as the root file. It builds, or is refused with its problems
// listed; nothing crashes or hangs.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "fuzz_check.h"
#include "platform/engine.h"
#include "scene/component_registry.h"
#include "scene/scene_builder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tavuli;
  nlohmann::json doc = nlohmann::json::parse(data, data + size, nullptr, false);
  if (doc.is_discarded()) return 0;
  static const ComponentRegistry registry = [] {
    ComponentRegistry r;
    registerGameComponents(r);
    return r;
  }();
  Engine engine;
  const SceneBuild build =
      buildScene(engine, registry, {SceneFragment{"scene.json", std::move(doc)}});
  for (const std::string& e : build.errors) FUZZ_CHECK(!e.empty());
  return 0;
}
