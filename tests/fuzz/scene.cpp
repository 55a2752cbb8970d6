// The scene description: any bytes as the root file, read as the game reads it. It builds, or
// is refused with its problems listed; nothing crashes or hangs.
#include <cstdint>
#include <memory>
#include <string>

#include "content/component_registry.h"
#include "content/scene_builder.h"
#include "engine/engine.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tavuli;
  static const ComponentRegistry registry = [] {
    ComponentRegistry r;
    registerGameComponents(r);
    return r;
  }();
  auto resources = std::make_unique<MemoryResources>();
  resources->texts["scene.json"] = std::string(reinterpret_cast<const char*>(data), size);
  EngineBackends backends;
  backends.resources = std::move(resources);
  Engine engine(std::move(backends));
  const SceneBuild build = buildScene(engine, registry);
  for (const std::string& e : build.errors) FUZZ_CHECK(!e.empty());
  return 0;
}
