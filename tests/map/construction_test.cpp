// Map construction: the grid, names, serials, labels, registries, the first unit.
#include <gtest/gtest.h>

#include "gamestate/vocabulary.h"
#include "support/world_fixture.h"

namespace tavuli::test {
namespace {

TEST(MapConstruction, SceneWithTheMapFragmentBuilds) {
  GameWorld w;
  std::string all;
  for (const auto& e : w.buildErrors) all += e + "\n";
  EXPECT_TRUE(w.buildErrors.empty()) << all;
  ASSERT_NE(w.manager, nullptr);
  ASSERT_NE(w.map, nullptr);
}

TEST(MapConstruction, FirstStartBuilds400TilesAndOneHerbivoreOnTheOrigin) {
  GameWorld w({}, {{"MapRemake - 1", mapTable("21", {{{4, 5}, "92"}})}});
  w.start();
  ASSERT_EQ(w.manager->SlotHexList.size(), 400u);
  for (const auto& h : w.manager->SlotHexList) EXPECT_EQ(h->int段階, 0);
  ASSERT_EQ(w.allUnits().size(), 1u);
  Unit* first = w.allUnits()[0];
  EXPECT_EQ(first->kind(), "草食動物");
  EXPECT_EQ(w.manager->slotUnit選択.get(), first);
  Hex* origin = w.tile(4, 5);
  EXPECT_EQ(w.manager->slotHex発祥.get(), origin);
  const glm::vec3 p = first->gameObject().position();
  EXPECT_FLOAT_EQ(p.x, origin->gameObject().position().x);
  EXPECT_FLOAT_EQ(p.z, origin->gameObject().position().z - 1.0f);
  EXPECT_TRUE(w.manager->boolゲーム開始);
}

}  // namespace
}  // namespace tavuli::test
