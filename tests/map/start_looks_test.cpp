// The tiles' looks at the start: laid once, and the same as laying each tile's look in turn.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/world_fixture.h"
#include "world/gamestate/vocabulary.h"

namespace tavuli::test {
namespace {

// What a player sees of one tile.
struct TileLook {
  int stage;
  const Material* material;
  std::string layer;
  float y;
  std::string prop;
  size_t propParts;
  bool operator==(const TileLook&) const = default;
};

size_t parts(const GameObject& o) {
  size_t n = 1;
  for (const ObjectRef& c : o.children()) n += parts(*c);
  return n;
}

std::vector<TileLook> looks(const Manager& mgr) {
  std::vector<TileLook> out;
  for (const Ref<Hex>& ref : mgr.SlotHexList) {
    const Hex& h = *ref;
    const GameObject* prop = h.SlotTransform追加OBJ.get();
    out.push_back({h.int段階, h.ThisRenderer ? h.ThisRenderer->material.get() : nullptr,
                   h.terrainClass(), h.node().position().y, prop ? prop->name : std::string(),
                   prop ? parts(*prop) : 0});
  }
  return out;
}

// A store with developed land and no units: cold land at stage 1 thaws the straits.
std::map<std::string, PrefValue> developedStore() {
  GameWorld w;
  w.start();
  const std::pair<const char*, int> developed[] = {{"20", 2}, {"21", 5}, {"30", 1},
                                                   {"60", 1}, {"90", 1}, {"91", 2}};
  for (const auto& h : w.manager->SlotHexList)
    for (const auto& [code, stage] : developed)
      if (h->stringMapNum == code) {
        h->int段階 = stage;
        h->Setビジュアル();
      }
  w.save->save();
  return w.prefs->values();
}

struct StartLooks : ::testing::TestWithParam<bool> {
  std::map<std::string, PrefValue> stored() const {
    return GetParam() ? developedStore() : std::map<std::string, PrefValue>{};
  }
};

TEST_P(StartLooks, BeginGameMakesNoObjectItThrowsAway) {
  GameWorld w(stored());
  const uint64_t made = w.scene.madeCount();
  const size_t live = w.scene.liveCount();
  w.manager->BeginGame();
  EXPECT_EQ(w.scene.madeCount() - made, w.scene.liveCount() - live);
}

TEST_P(StartLooks, EveryTileLooksAsIfItsLookWereLaidInTurn) {
  GameWorld w(stored());
  w.start();
  const std::vector<TileLook> atStart = looks(*w.manager);
  // Each tile's look again, one at a time, cold land settling the straits as it goes.
  for (const Ref<Hex>& h : w.manager->SlotHexList) h->Setビジュアル();
  w.map->Check海峡();
  const std::vector<TileLook> laidInTurn = looks(*w.manager);
  ASSERT_EQ(atStart.size(), laidInTurn.size());
  for (size_t k = 0; k < atStart.size(); ++k)
    EXPECT_TRUE(atStart[k] == laidInTurn[k]) << w.manager->SlotHexList[k]->gameObject().name;
  // The case shows both straits: thawed with cold land at stage 1, frozen without.
  const Hex& strait = *w.manager->SlotHexList海峡.at(0);
  EXPECT_EQ(strait.terrainClass(), GetParam() ? "海" : "寒冷地");
}

INSTANTIATE_TEST_SUITE_P(Stores, StartLooks, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Developed" : "Empty"; });

}  // namespace
}  // namespace tavuli::test
