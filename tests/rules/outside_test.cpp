// What a rule row does to the outside, read through a recording stand-in for the game's outside:
// each effect in the row's order, and a mission marked by the world and announced once.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "support/recording_outside.h"
#include "world/gamestate/manager.h"
#include "world/map/hex.h"
#include "world/units/rules_core.h"
#include "world/units/unit.h"

namespace tavuli::testing {
namespace {

using namespace rules;

// A manager, one tile and one unit on it; nothing else of the game.
struct Bare {
  Engine engine;
  Manager* manager = nullptr;
  RecordingOutside* outside = nullptr;
  Hex* tile = nullptr;
  Unit* unit = nullptr;

  explicit Bare(bool withOutside = true) {
    Scene& s = engine.scene;
    ObjectRef m = s.create("Manager");
    m->SetActive(false);  // no start-up: the test drives the rows itself
    manager = &m->add<Manager>();
    if (withOutside) outside = &m->add<RecordingOutside>();
    ObjectRef t = s.create("5,5");
    tile = &t->add<Hex>();
    tile->stringMapNum = "20";
    ObjectRef u = s.create("人類");
    unit = &u->add<Unit>();
    unit->Manager = Ref<Manager>(m);
  }
};

TEST(Outside, ARowsEffectsReachTheOutsideInItsOrder) {
  Bare w;
  const RuleSet rows = {
      {"R1",
       Code("20"),
       {Icon("破壊"), Message("獲得"), Effect(SelfNode, TileNode), Sound("草"), SoundName()}},
  };
  Entry e(*w.unit, *w.tile, *w.manager);
  ASSERT_STREQ(ApplyFirst(rows, e), "R1");
  EXPECT_EQ(w.outside->calls,
            (std::vector<std::string>{"icon 破壊 5,5", "message 獲得 人類", "arrow 人類 -> 5,5",
                                      "sound 草", "sound 人類"}));
}

TEST(Outside, AMissionIsMarkedByTheWorldAndAnnouncedOnce) {
  Bare w;
  const RuleSet rows = {{"R1", Code("20"), {Mission("草３"), Mission("草３"), Mission("草3")}}};
  Entry e(*w.unit, *w.tile, *w.manager);
  ApplyFirst(rows, e);
  EXPECT_EQ(w.manager->intMission草３, 1);
  EXPECT_EQ(w.outside->calls, (std::vector<std::string>{"mission 草３"}))
      << "a second time is no news, and an ASCII digit names no mission";
}

TEST(Outside, AWorldWithoutAnOutsideStillKeepsItsCounters) {
  Bare w(false);
  EXPECT_EQ(w.manager->outside(), nullptr);
  const RuleSet rows = {{"R1", Code("20"), {Message("獲得"), Sound("草"), Mission("林３")}}};
  Entry e(*w.unit, *w.tile, *w.manager);
  EXPECT_STREQ(ApplyFirst(rows, e), "R1");
  EXPECT_EQ(w.manager->intMission林３, 1);
}

}  // namespace
}  // namespace tavuli::testing
