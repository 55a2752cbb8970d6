// The shipped scene description builds with the game's own component types.
#include <gtest/gtest.h>

#include "backends/portable/file_resources.h"
#include "content/scene_builder.h"

namespace tavuli {
namespace {

TEST(GameScene, TheShippedDescriptionBuildsWithoutErrors) {
  EngineBackends backends;
  backends.resources = std::make_unique<FileResources>(TAVULI_SOURCE_RESOURCES);
  Engine engine(std::move(backends));
  ComponentRegistry reg;
  registerGameComponents(reg);
  SceneBuild b = buildScene(engine, reg);
  std::string all;
  for (const auto& e : b.errors) all += e + "\n";
  EXPECT_TRUE(b.ok()) << all;
  // The physics layer matrix of the design.
  const LayerMatrix& m = engine.physics.layers();
  EXPECT_TRUE(m.blocks("人類", "オアシス"));
  EXPECT_FALSE(m.blocks("人類_1", "オアシス"));
  EXPECT_TRUE(m.blocks("人類_2", "極寒地"));
  EXPECT_FALSE(m.blocks("人類_3", "極寒地"));
  EXPECT_FALSE(m.blocks("天候", "海"));
}

}  // namespace
}  // namespace tavuli
