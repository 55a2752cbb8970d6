// Tile entry and the six after-steps: what counts as an entry, the first base of a unit not under
// control, the automatic switch, the tile sign, footsteps, the ambient loop table, the prop hop and
// the switch button.
#include <gtest/gtest.h>

#include "row_case.h"

namespace tavuli::rulestest {
namespace {

TEST(Entry, OnlyATileTriggerIsAnEntry) {
  RulesWorld w;
  Ref<Hex> a = w.tile(1, 1, "20", 0), t = w.tile(5, 5, "20", 0);
  Ref<Unit> u = w.controlled("草食動物", a, 1);
  w.start();
  // Drops whatever starting the world has traced, so the empty trace below speaks of this one
  // contact.
  w.clearTrace();
  u->ContactBegin(*t.object());  // the tile's own solid body, not its trigger
  // The unit still counts as being on its first tile. It carries a seed, so a real entry onto this
  // bare tile would have run H4 and raised the stage to 1; the check for 0 rules that out.
  EXPECT_EQ(u->SlotHexEnter, a);
  EXPECT_TRUE(w.trace().empty());
  EXPECT_EQ(t->int段階, 0);
}

TEST(Entry, RetouchingTheEnteredTileRunsNothing) {
  RulesWorld w;
  Ref<Hex> a = w.tile(1, 1, "20", 0), t = w.tile(5, 5, "92", 0);
  Ref<Unit> u = w.controlled("草食動物", a, 0);
  w.start();
  w.walkOnto(u, t);
  EXPECT_EQ(w.lastRule(), "H3");
  u->int一時変化 = 0;  // would pick up a seed again on a real entry
  w.clearTrace();
  // A contact with the tile the unit has already entered. It must be ignored as a whole, or a unit
  // brushing the trigger again would repeat the rule and its sounds.
  w.touch(u, t);
  EXPECT_TRUE(w.rulesApplied.empty());
  EXPECT_TRUE(w.trace().empty()) << "no after-step either";
  EXPECT_EQ(u->int一時変化, 0);
}

TEST(Entry, AUnitNotUnderControlOnlyTakesItsFirstBase) {
  RulesWorld w;
  Ref<Hex> a = w.tile(1, 1, "20", 0), t1 = w.tile(5, 5, "20", 2), t2 = w.tile(7, 7, "21", 0);
  Ref<Unit> c = w.controlled("人類", a, 0);
  // spawn leaves the herbivore without a base, which is what lets the contact below give it one.
  // The human holds control, so the herbivore stays an ordinary bystander.
  Ref<Unit> herb = w.spawn("草食動物", t1);
  w.start();
  w.clearTrace();
  w.touch(herb, t1);
  EXPECT_EQ(herb->SlotHex拠点, t1);
  EXPECT_EQ(t1->SlotUnit拠点済, herb);
  EXPECT_TRUE(w.baseSignOn(t1)) << "a base sign shows";
  EXPECT_EQ(herb->int一時変化, 0) << "no rule runs for it (H3 would give it a seed)";
  EXPECT_TRUE(w.rulesApplied.empty());
  EXPECT_TRUE(w.trace().empty()) << "no footsteps, no ambient sound";

  w.touch(herb, t2);
  // Two records part ways here: SlotHexEnter follows each new contact, while the base is taken
  // once and then kept.
  EXPECT_EQ(herb->SlotHexEnter, t2);
  EXPECT_EQ(herb->SlotHex拠点, t1) << "a later contact keeps the base";
  EXPECT_FALSE(t2->SlotUnit拠点済);
  EXPECT_EQ(w.manager->slotUnit選択, c);
  EXPECT_WORLD_CONSISTENT(w);
}

TEST(Entry, ADeadUnitClaimsNoBase) {
  RulesWorld w;
  Ref<Hex> a = w.tile(1, 1, "20", 0), t1 = w.tile(5, 5, "21", 0), t2 = w.tile(7, 7, "21", 0);
  w.controlled("人類", a, 7);
  Ref<Unit> victim = w.based("人類", t1);
  w.start();
  // Dying leaves the victim with no base, the very condition under which a unit not under control
  // claims the next tile it touches. The touch that follows checks that a dead unit is excepted.
  victim->This死亡処理();
  w.touch(victim, t2);
  EXPECT_FALSE(t2->SlotUnit拠点済) << "a walk onto t2 would otherwise hand control to the dead";
  EXPECT_FALSE(victim->SlotHex拠点);
  EXPECT_WORLD_CONSISTENT(w);
}

TEST(Entry, TheAutomaticSwitchHappensOncePerLeavingATile) {
  RulesWorld w;
  Ref<Hex> a = w.tile(1, 1, "20", 0), t = w.tile(5, 5, "21", 0), t2 = w.tile(7, 7, "21", 0);
  Ref<Unit> c = w.controlled("肉食動物", a);
  Ref<Unit> b = w.based("人類", t);
  Ref<Unit> d = w.based("人類", t2);
  w.start();

  // stepOnto enters t without a tile having been left, and walkOnto leaves one first. Only leaving
  // arms the switch, through boolHexOut.
  w.stepOnto(c, t);  // without leaving a tile first
  EXPECT_EQ(w.manager->slotUnit選択, c) << "the switch is not armed";
  EXPECT_EQ(t->SlotUnit拠点済, b);

  w.walkOnto(c, t2);
  EXPECT_EQ(w.manager->slotUnit選択, d);
  EXPECT_EQ(w.message(), "操作ユニット切り替え\n" + coloured(term(48)));
  EXPECT_EQ(t2->SlotUnit拠点済, c) << "the carnivore claims the tile it stands on";
  // The switch has used up the flag, so another handover needs another leaving of a tile.
  EXPECT_FALSE(w.manager->boolHexOut);
  EXPECT_WORLD_CONSISTENT(w);

  // The new controlled unit stands on t2; walking onto t without leaving t2 hands nothing over.
  w.stepOnto(d, t);
  // b is still based on t, so there was a unit to hand over to; only the unarmed switch keeps d in
  // control.
  EXPECT_EQ(w.manager->slotUnit選択, d);
  EXPECT_WORLD_CONSISTENT(w);
}

TEST(Entry, TheTileSignGoesToTheEnteredTile) {
  RulesWorld w;
  Ref<Hex> a = w.tile(1, 1, "20", 0), t = w.tile(5, 5, "91", 1);
  Ref<Unit> c = w.controlled("肉食動物", a);
  w.start();
  w.walkOnto(c, t);
  ObjectRef sign = w.map->SignEnterHex;
  ASSERT_TRUE(sign->activeSelf());
  const glm::vec3 p = t.object()->position();
  // The sign takes x and z from the tile, but its height is a fixed 3.5 and does not follow the
  // tile's own.
  EXPECT_EQ(sign->position(), glm::vec3(p.x, 3.5f, p.z));
  EXPECT_EQ(w.map->TextSignEnterHex->text, term(23));
}

// One kind of ground and what is heard on it. The one-shot sounds and the loop are listed apart
// because they do not always change together: "30" at stages 0 and 1 has the same loop, but only
// stage 1 adds a drop of water.
struct AmbientCase {
  const char* code;
  int stage;
  std::vector<std::string> sounds;  // footsteps, then the one-shot of the ground
  const char* loop;                 // the one ambient object left sounding
};

TEST(Entry, TheAmbientLoopFollowsTheGround) {
  // The stage counts as much as the code. "20" sounds like wasteland at 0, green land at 1 and a
  // campfire at 3, so a new stage needs a row of its own.
  const std::vector<AmbientCase> cases = {
      {"10", 0, {"sound 足音"}, "ObjAudio海"},
      {"30", 1, {"sound 足音", "sound 水滴"}, "ObjAudio荒野"},
      {"30", 0, {"sound 足音"}, "ObjAudio荒野"},
      {"40", 0, {"sound 足音", "sound 草"}, "ObjAudio密林"},
      {"20", 1, {"sound 足音", "sound 草"}, "ObjAudio緑地"},
      {"21", 4, {"sound 足音", "sound 草"}, "ObjAudio緑地"},
      {"21", 1, {"sound 足音", "sound 草"}, "ObjAudio緑地"},
      {"92", 0, {"sound 足音", "sound 草"}, "ObjAudio緑地"},
      {"60", 2, {"sound 足音", "sound 草"}, "ObjAudio緑地"},
      {"20", 3, {"sound 足音"}, "ObjAudio焚き火"},
      {"21", 5, {"sound 足音"}, "ObjAudio焚き火"},
      {"21", 6, {"sound 足音"}, "ObjAudio焚き火"},
      {"20", 0, {"sound 足音"}, "ObjAudio荒野"},
      {"50", 0, {"sound 足音"}, "ObjAudio荒野"},
      {"91", 1, {"sound 足音"}, "ObjAudio荒野"},
  };
  for (const AmbientCase& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " at stage " + std::to_string(c.stage));
    // A new world for each row, so no loop is still sounding from the ground before.
    RulesWorld w;
    Ref<Hex> a = w.tile(1, 1, "20", 0), t = w.tile(5, 5, c.code, c.stage);
    Ref<Unit> u = w.controlled("肉食動物", a);  // no rule of its changes a free tile
    w.start();
    w.walkOnto(u, t);
    EXPECT_EQ(w.trace(), c.sounds);
    // Every loop is compared, not just the expected one, so the five others must be silent.
    for (ObjectRef loop : {w.audio->ObjAudio荒野, w.audio->ObjAudio焚き火, w.audio->ObjAudio緑地,
                           w.audio->ObjAudio雨, w.audio->ObjAudio海, w.audio->ObjAudio密林})
      EXPECT_EQ(loop->activeSelf(), loop->name == c.loop) << loop->name;
  }
}

TEST(Entry, ACloudPlaysItsOwnSoundAndRainKeepsItsLoop) {
  RulesWorld w;
  Ref<Hex> a = w.tile(1, 1, "20", 0), t = w.tile(5, 5, "10", 0);
  // State 1 makes this a rain cloud. Two loops then sound together, the sea for the ground and the
  // rain for the cloud, unlike the single loop of a walking unit. The trace has no footsteps
  // either.
  Ref<Unit> cloud = w.controlled("天候", a, 1);
  w.start();
  w.walkOnto(cloud, t);
  EXPECT_EQ(w.trace(), std::vector<std::string>{"sound 天候"});
  EXPECT_TRUE(w.audio->ObjAudio海->activeSelf());
  EXPECT_TRUE(w.audio->ObjAudio雨->activeSelf());
}

TEST(Entry, ThePropHopsOnceAndLands) {
  RulesWorld w;
  Ref<Hex> a = w.tile(1, 1, "20", 0), t = w.tile(5, 5, "20", 3);
  Ref<Unit> u = w.controlled("肉食動物", a);
  w.start();
  w.walkOnto(u, t);
  ObjectRef prop = t->SlotTransform追加OBJ;
  ASSERT_TRUE(prop);
  // The hop is sampled twice, at 0.35 s in the air and at 0.85 s in all, when the prop must be
  // back at height 0. If its duration changes, both times have to be chosen again.
  w.run(0.35);
  EXPECT_GT(prop->node().localPosition.y, 0.2f) << "in the air half-way";
  w.run(0.5);
  EXPECT_NEAR(prop->node().localPosition.y, 0.0f, 1e-4f);
}

TEST(Entry, TheSwitchButtonNamesTheUnitBasedOnTheTile) {
  RulesWorld w;
  Ref<Hex> a = w.tile(1, 1, "20", 0), t = w.tile(5, 5, "21", 0), t2 = w.tile(7, 7, "21", 0);
  Ref<Unit> u = w.controlled("肉食動物", a);
  w.based("マンモス1", t);
  w.start();
  // stepOnto does not arm the automatic switch, so the carnivore keeps control and the button has
  // a based unit to offer.
  w.stepOnto(u, t);
  EXPECT_TRUE(w.ui->Btm右下->gameObject().activeSelf());
  EXPECT_EQ(w.ui->TextBtmSwich->text, "切り替え\n" + coloured(term(50)));
  // Nobody is based on t2, so the button must disappear and not go on offering the mammoth of the
  // tile before.
  w.stepOnto(u, t2);
  EXPECT_FALSE(w.ui->Btm右下->gameObject().activeSelf());
}

// A placed unit stands inside its tile's trigger: at the next physics step it takes the tile in,
// rules and after-steps included, while the unit given up keeps the base it was given.
TEST(Entry, APlacedUnitTakesInItsTileAtTheNextPhysicsStep) {
  RulesWorld w;
  Ref<Hex> a = w.tile(1, 1, "20", 0), t = w.tile(5, 5, "20", 0);
  Ref<Unit> herb = w.controlled("草食動物", a, 1);
  herb.object()->setPosition(standing(a));
  w.start();
  // Two grass entries, so that the seed sown on t makes the third and H4 brings a cloud. The cloud
  // is the placed unit this test follows.
  w.manager->slotHexList草原 = {a, a};
  w.run(0.1);
  w.walkOnto(herb, t);
  ASSERT_EQ(w.lastRule(), "H4");
  ASSERT_EQ(w.manager->slotUnitList天候.size(), 1u);
  Ref<Unit> cloud = w.manager->slotUnitList天候[0];
  EXPECT_FALSE(cloud->SlotHexEnter) << "not yet";
  // Clears what H4 and the herbivore's own entry traced, so the first event below belongs to the
  // cloud.
  w.clearTrace();
  w.run(0.05);
  EXPECT_EQ(cloud->SlotHexEnter, t);
  const std::vector<std::string> trace = w.trace();
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(trace.front(), "sound 天候")
      << "the cloud's after-steps ran (no plain-cloud row on grass)";
  EXPECT_EQ(t->SlotUnit拠点済, herb);
  EXPECT_EQ(herb->SlotHex拠点, t);
  // The herbivore is based on the tile the cloud has just taken in, yet control stays with the
  // cloud. Otherwise each newly made unit would hand control straight back to the one that made
  // it.
  EXPECT_EQ(w.manager->slotUnit選択, cloud);
  EXPECT_WORLD_CONSISTENT(w);
}

}  // namespace
}  // namespace tavuli::rulestest
