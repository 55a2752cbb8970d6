// The world invariant check: silent on a consistent world, and naming each kind of break.
#include <algorithm>

#include <gtest/gtest.h>

#include "rules_world.h"

namespace tavuli::rulestest {
namespace {

// A consistent little world: a controlled human, a herbivore based on t1, cold land at stage 2.
struct Small {
  RulesWorld w;
  Ref<Hex> a, t1, t2, cold;
  Ref<Unit> human, herb;
  // Tiles come first because units are placed on them, and based() needs the trigger child of t1
  // for the contact that makes it the herbivore's base.
  Small() {
    a = w.tile(1, 1, "20", 0);
    t1 = w.tile(5, 5, "21", 0);
    // Stays without a unit, so a case can hand it one or list it as cold land with code 21.
    t2 = w.tile(7, 7, "21", 0);
    cold = w.tile(9, 9, "60", 2);
    human = w.controlled("人類", a);
    herb = w.based("草食動物", t1);
    w.start();
  }
};

// Matches by substring and needs only one line to fit; an empty list gives false, so an unreported
// break fails its case.
bool Mentions(const std::vector<std::string>& broken, const std::string& what) {
  return std::any_of(broken.begin(), broken.end(),
                     [&](const std::string& line) { return line.find(what) != std::string::npos; });
}

TEST(Invariants, AConsistentWorldHasNone) {
  Small s;
  EXPECT_TRUE(s.w.invariants().empty()) << ::testing::PrintToString(s.w.invariants());
}

struct BreakCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture and must reach everything
  // through the Small they are given.
  void (*breakIt)(Small&);
  const char* reported;  // a phrase of the line that must name the break
};

// Extra reported lines are accepted, since one break may upset several rules at once.
TEST(Invariants, EachBreakIsNamed) {
  const BreakCase cases[] = {
      {"a tile names a unit based elsewhere", [](Small& s) { s.t2->SlotUnit拠点済 = s.herb; },
       "its base tile is"},
      {"a tile names the controlled unit",
       [](Small& s) {
         s.t2->SlotUnit拠点済 = s.human;
         // Tile and unit now name each other, which leaves the unit being the controlled one as
         // the fault, not a base that lies elsewhere as in the first case.
         s.human->SlotHex拠点 = s.t2;
       },
       "names the controlled unit"},
      {"a tile names a dead unit", [](Small& s) { s.herb->bool死亡 = true; }, "names the dead"},
      {"a live unit is in no registry", [](Small& s) { s.w.manager->slotUnitList草食動物.clear(); },
       "in no registry"},
      {"a unit in the registry of another kind",
       [](Small& s) { s.w.manager->slotUnitListマンモス.push_back(s.herb); }, "another kind"},
      {"a unit listed twice", [](Small& s) { s.w.manager->slotUnitList草食動物.push_back(s.herb); },
       "more than once"},
      {"a dead unit still listed",
       [](Small& s) {
         s.herb->bool死亡 = true;
         // Both base links are cut so that t1 no longer names the dead unit and its registry entry
         // is what remains to report.
         s.t1->SlotUnit拠点済.reset();
         s.herb->SlotHex拠点.reset();
       },
       "is the dead"},
      {"a destroyed unit still listed",
       [](Small& s) {
         // Cleared before the destroy so that the tile does not keep a reference to the destroyed
         // unit; the registry still does.
         s.t1->SlotUnit拠点済.reset();
         s.w.scene.destroy(s.herb.object());
       },
       "destroyed unit"},
      {"a dead controlled unit", [](Small& s) { s.human->bool死亡 = true; }, "the controlled unit"},
      {"cold land missing from the cold-tile list",
       [](Small& s) { s.w.manager->slotHexList寒冷地.clear(); }, "not in the cold-tile list"},
      {"frozen land left in the cold-tile list", [](Small& s) { s.cold->int段階 = 0; },
       "(code 60, stage 0)"},
      {"another code in the cold-tile list",
       [](Small& s) { s.w.manager->slotHexList寒冷地.push_back(s.t2); }, "(code 21"},
      {"a cold tile listed twice",
       [](Small& s) { s.w.manager->slotHexList寒冷地.push_back(s.cold); }, "repeats"},
  };
  for (const BreakCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh world for each case keeps one break from carrying over into the next.
    Small s;
    c.breakIt(s);
    const std::vector<std::string> broken = s.w.invariants();
    EXPECT_TRUE(Mentions(broken, c.reported)) << ::testing::PrintToString(broken);
  }
}

}  // namespace
}  // namespace tavuli::rulestest
