// The contact rules in the shipped scene (every template, sign, sound and the real text table),
// driven through the engine's physics: units are put on tiles and the frames report the contacts.
#include <algorithm>

#include <gtest/gtest.h>

#include "support/invariants.h"
#include "support/world_fixture.h"

namespace tavuli::rulestest {
namespace {

using test::GameWorld;
using test::mapTable;

constexpr grid::Cell kOrigin{5, 5};
const grid::Cell kBare[3] = {{4, 5}, {6, 5}, {5, 4}};

std::string SmallMap() {
  return mapTable("21", {{kOrigin, "92"}, {kBare[0], "20"}, {kBare[1], "20"}, {kBare[2], "20"}});
}

struct Shipped {
  GameWorld w{{}, {{"MapRemake - 1", SmallMap()}}};

  // Puts the controlled unit on the tile's standing point and lets a few physics steps report it.
  void moveTo(Hex* t) {
    Unit* u = w.manager->slotUnit選択.get();
    ASSERT_TRUE(u);
    glm::vec3 p = t->gameObject().position();
    p.z += grid::kStandingOffsetZ;
    p.y = u->gameObject().position().y;
    u->gameObject().setPosition(p);
    for (int i = 0; i < 6; ++i) w.engine.frame(1.0 / 60.0);
  }
  void consistent() {
    const auto broken = CheckInvariants(*w.manager);
    EXPECT_TRUE(broken.empty()) << ::testing::PrintToString(broken);
  }
  bool event(const std::string& prefix) const {
    return std::any_of(w.events.begin(), w.events.end(),
                       [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
  }
};

TEST(ShippedScene, TheFirstHerbivorePlantsThreeSeedsAndCallsUpTheCloud) {
  Shipped s;
  ASSERT_TRUE(s.w.manager && s.w.map && s.w.ui);
  s.w.start();
  ASSERT_EQ(s.w.manager->slotUnitList草食動物.size(), 1u);
  Unit* herb = s.w.manager->slotUnitList草食動物[0].get();
  Hex* origin = s.w.tile(kOrigin.column, kOrigin.row);

  // Placed on the origin tree, the herbivore takes its tile in at the next steps: a seed.
  for (int i = 0; i < 6; ++i) s.w.engine.frame(1.0 / 60.0);
  EXPECT_EQ(herb->SlotHexEnter.get(), origin);
  EXPECT_EQ(herb->int一時変化, 1);
  EXPECT_TRUE(herb->SlotSign一時所有物);
  s.consistent();

  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE("seed " + std::to_string(k + 1));
    if (k > 0) {
      s.moveTo(origin);
      EXPECT_EQ(herb->int一時変化, 1);
      s.consistent();
    }
    Hex* bare = s.w.tile(kBare[k].column, kBare[k].row);
    s.w.events.clear();
    s.moveTo(bare);
    EXPECT_EQ(bare->int段階, 1);
    EXPECT_EQ(herb->int一時変化, 0);
    EXPECT_NE(s.w.ui->TextMessage->text.find("種子使用"), std::string::npos);
    s.consistent();
  }
  ASSERT_EQ(s.w.manager->slotUnitList天候.size(), 1u);
  EXPECT_EQ(s.w.manager->slotUnit選択, s.w.manager->slotUnitList天候[0]);
  EXPECT_EQ(herb->SlotHex拠点.get(), s.w.tile(kBare[2].column, kBare[2].row));
  EXPECT_EQ(s.w.manager->intMission草３, 1);
  EXPECT_TRUE(s.event("switch 草食動物 -> 天候"));
  EXPECT_TRUE(s.event("mission 草３ "));
  EXPECT_TRUE(s.w.sound->plays.size() > 0);
}

}  // namespace
}  // namespace tavuli::rulestest
