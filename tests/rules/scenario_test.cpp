// Play scenarios: a run of tile entries, with physics frames between them so that units walk home,
// flee and die as in the game. The world's invariants are checked after every step.
#include <gtest/gtest.h>

#include "row_case.h"

namespace tavuli::rulestest {
namespace {

// One step of a scenario: the controlled unit walks onto `tile`; `rule` must apply ("" for none).
struct Step {
  Ref<Hex> tile;
  const char* rule;
};

void Play(RulesWorld& w, const std::vector<Step>& steps) {
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i + 1) + " onto " + steps[i].tile.object()->name);
    Ref<Unit> u = w.manager->slotUnit選択;
    ASSERT_TRUE(u);
    w.walkOnto(u, steps[i].tile);
    EXPECT_EQ(w.lastRule(), steps[i].rule);
    EXPECT_WORLD_CONSISTENT(w);
    w.run(0.3);
    EXPECT_WORLD_CONSISTENT(w);
  }
}

TEST(Scenario, FromTheFirstSeedToTheFirstClub) {
  RulesWorld w;
  Ref<Hex> origin = w.tile(5, 5, "92");
  Ref<Hex> bare = w.tile(6, 5, "20", 0);
  Ref<Hex> green = w.tile(7, 5, "21", 0);  // a refuge next to `bare`
  Ref<Hex> g0 = w.tile(3, 3, "20", 1), g1 = w.tile(3, 7, "20", 1), g2 = w.tile(3, 11, "20", 1);
  Ref<Hex> sea = w.tile(10, 10, "10");
  Ref<Hex> camp = w.tile(12, 12, "20", 0);
  Ref<Hex> start = w.tile(14, 14, "20", 0);
  Ref<Unit> herb = w.controlled("草食動物", start);
  herb.object()->setPosition(standing(start));
  w.start();
  EXPECT_WORLD_CONSISTENT(w);

  Play(w, {{origin, "H3"}, {bare, "H4"}});
  ASSERT_EQ(w.manager->slotUnitList天候.size(), 1u);
  EXPECT_EQ(w.manager->intMission草３, 1);
  EXPECT_EQ(herb->SlotHex拠点, bare);

  Play(w, {{sea, "W0a"}, {g0, "W1d"}, {sea, "W0a"}, {g1, "W1d"}, {sea, "W0a"}, {g2, "W1d"}});
  ASSERT_EQ(w.manager->slotUnitList人類.size(), 1u);
  EXPECT_EQ(w.manager->intMission林３, 1);
  Ref<Unit> human = w.manager->slotUnitList人類[0];
  EXPECT_EQ(w.manager->slotUnit選択, human);
  EXPECT_EQ(human->int一時変化, 1) << "placed on trees, the humans took them in and felled them";
  EXPECT_EQ(g2->int段階, 1);

  Play(w, {{camp, "D1"}, {g0, "E1"}, {camp, "D2"}});
  EXPECT_EQ(human->int一時変化, 2);
  EXPECT_EQ(w.manager->intMission焚き火, 1);
  EXPECT_EQ(w.manager->intMissionこん棒, 1);

  // One herbivore alive: the club makes it flee, from its base to the green tile next door.
  Play(w, {{bare, "F5"}});
  EXPECT_EQ(herb->SlotHex拠点, green);
  w.run(2.0);
  EXPECT_NEAR(herb.object()->position().x, standing(green).x, 0.3f) << "it ran to its new base";
  EXPECT_WORLD_CONSISTENT(w);

  // A weapon means nothing to a cloud: walking onto its base hands control to it.
  Ref<Unit> cloud = w.manager->slotUnitList天候[0];
  Play(w, {{cloud->SlotHex拠点, ""}});
  EXPECT_EQ(w.manager->slotUnit選択, cloud);
  EXPECT_EQ(human->SlotHex拠点, g2);
  EXPECT_EQ(g2->SlotUnit拠点済, human);
}

TEST(Scenario, AnOasisComesAndGoes) {
  RulesWorld w;
  Ref<Hex> start = w.tile(1, 1, "20", 0);
  Ref<Hex> sea = w.tile(3, 3, "10");
  Ref<Hex> desert = w.tile(5, 5, "30", 0);
  Ref<Unit> cloud = w.controlled("天候", start);
  cloud.object()->setPosition(standing(start));
  w.start();
  Play(w, {{sea, "W0a"}, {desert, "W1g"}});
  EXPECT_EQ(desert->int段階, 1);
  EXPECT_EQ(cloud->int一時変化, 2) << "the rain cloud left as a drought cloud";
  // The sea ends the drought; stepping off and back onto the same sea tile is no new entry.
  Play(w, {{sea, "W2a"}, {sea, ""}});
  EXPECT_EQ(cloud->int一時変化, 0);
  // Back with a fresh drought: the oasis dries up, and the cloud keeps its drought.
  Play(w, {{start, "W0b"}, {desert, "W2c"}});
  EXPECT_EQ(desert->int段階, 0);
  EXPECT_EQ(cloud->int一時変化, 2);
  EXPECT_EQ(w.manager->intMissionオアシス, 1);
}

TEST(Scenario, FightsAndTheGroupHunt) {
  RulesWorld w;
  Ref<Hex> start = w.tile(1, 1, "20", 0);
  Ref<Hex> t = w.tile(kT.column, kT.row, "21", 0);
  Ref<Hex> partnerTile = w.tile(kNear[2].column, kNear[2].row, "21", 0);
  Ref<Hex> rival = w.tile(9, 9, "21", 0);
  Ref<Unit> hunter = w.controlled("人類", start, 7);
  Ref<Unit> partner = w.based("人類", partnerTile, 7);
  Ref<Unit> other = w.based("人類", rival);
  Ref<Unit> mammoth = w.based("マンモス1", t);
  hunter.object()->setPosition(standing(start));
  w.start();
  EXPECT_WORLD_CONSISTENT(w);

  Play(w, {{t, "F4"}});
  EXPECT_TRUE(mammoth->bool死亡);
  EXPECT_EQ(hunter->int外見, 2);
  EXPECT_EQ(partner->int一時変化, 0);
  w.run(6.5);
  EXPECT_FALSE(mammoth) << "the carcass is gone after 6 seconds";
  EXPECT_WORLD_CONSISTENT(w);

  // Walking onto the partner's base hands control to it and bases the hunter there; the partner,
  // its spear spent, walks on to the rival group and hands control over again.
  Play(w, {{partnerTile, ""}});
  EXPECT_EQ(w.manager->slotUnit選択, partner);
  EXPECT_EQ(partnerTile->SlotUnit拠点済, hunter);
  Play(w, {{rival, ""}});
  EXPECT_EQ(w.manager->slotUnit選択, other);

  // The rival group, armed with a spear, fights the hunter where it is based.
  other->int一時変化 = 7;
  other->Setビジュアル();
  Play(w, {{partnerTile, "F1a"}});
  EXPECT_TRUE(hunter->bool死亡);
  EXPECT_EQ(w.manager->slotUnit選択, other);
  w.run(4.5);
  EXPECT_FALSE(hunter);
  EXPECT_EQ(w.manager->slotUnitList人類.size(), 2u);
  EXPECT_WORLD_CONSISTENT(w);
}

}  // namespace
}  // namespace tavuli::rulestest
