// The shipped scene's unit templates and camera rig, and the first herbivore walked around a
// small test map by the same walker the headless `walk` command uses.
#include <gtest/gtest.h>

#include "support/world_fixture.h"
#include "world/map/tile_walk.h"
#include "world/units/ik_controller.h"

namespace tavuli::test {
namespace {

// Each kind's template must be inactive and complete, and a copy placed from it must be wired to
// itself. Cloning can go wrong without leaving anything null, if a copy's references still point
// into the template, so the test checks more than presence.
TEST(UnitScene, EveryTemplateIsCompleteAndItsCopiesUseTheirOwnParts) {
  GameWorld w;
  for (const auto& e : w.buildErrors) ADD_FAILURE() << e;
  ASSERT_TRUE(w.map && w.manager && w.camera);
  w.start();
  EXPECT_EQ(w.camera->TransformCamera->parent(), w.camera->ThisTransform);
  EXPECT_TRUE(w.camera->TransformCamera->get<Camera>());
  Hex* origin = w.tile(5, 5);
  for (const char* kind : {"人類", "草食動物", "肉食動物", "マンモス", "天候"}) {
    SCOPED_TRACE(kind);
    const Ref<Unit> templ = w.map->templateOf(kind);
    ASSERT_TRUE(templ);
    EXPECT_FALSE(templ->gameObject().activeSelf());
    EXPECT_EQ(templ->gameObject().layer, kind);
    Ref<Unit> u = w.map->Unit配置(kind, Ref<Hex>(origin));
    ASSERT_TRUE(u);
    // A reference left pointing into the template would still be set, but the template is
    // inactive, so activeInHierarchy tells the two apart where a plain null check could not.
    for (const ObjectRef* part :
         {&u->ThisTransform右手, &u->IK木材右手, &u->IK木材左手, &u->IK肉右手, &u->IK武器右手,
          &u->ThisTransform, &u->ThisObjTransform}) {
      ASSERT_TRUE(*part);
      EXPECT_TRUE((*part)->activeInHierarchy());
    }
    EXPECT_EQ(u->ThisTransform, u.object());
    ASSERT_TRUE(u->ThisRenderer && u->ThisRigidbody && u->ThisAnimator && u->ThisIKController);
    EXPECT_TRUE(u->ThisRenderer->material);
    // The count is looked up by state name, so a state the scene does not define gives 0 and the
    // trace names the kind and the state.
    for (const char* state : {"Idle", "Walk", "Run", "攻撃", "獲得", "死亡", "運搬"})
      EXPECT_EQ(u->ThisAnimator->stateLengths.count(state), 1u) << state;
    EXPECT_NE(u->ThisTransform右手, templ->ThisTransform右手);
  }
  const Ref<Unit> cloud = w.map->templateOf("天候");
  EXPECT_TRUE(cloud->gameObject().findChild("Cloud2"));
  EXPECT_EQ(cloud->ThisRenderer.object(), cloud->gameObject().findChild("Cloud2"));
}

// The same human steps through values 1 to 7 and the same cloud through 1 to 4. The value alone
// shows nothing: Setビジュアル has to run after each change before the attached object is looked at.
TEST(UnitScene, CarriedObjectsAndGradesComeFromTheScene) {
  GameWorld w;
  w.start();
  Hex* t = w.tile(5, 5);
  Ref<Unit> human = w.map->Unit配置("人類", Ref<Hex>(t));
  for (int item = 1; item <= 7; ++item) {
    human->int一時変化 = item;
    human->Setビジュアル();
    EXPECT_TRUE(human->SlotTransform追加OBJ) << item;
  }
  Ref<Unit> cloud = w.map->Unit配置("天候", Ref<Hex>(t));
  for (int state = 1; state <= 4; ++state) {
    cloud->int一時変化 = state;
    cloud->Setビジュアル();
    EXPECT_TRUE(cloud->SlotTransform追加OBJ) << state;
  }
  // Here the object must be there straight after placing, with no state set and no call to
  // Setビジュアル, unlike the human and the cloud above.
  EXPECT_TRUE(w.map->Unit配置("マンモス2", Ref<Hex>(t))->SlotTransform追加OBJ);
  ASSERT_GE(w.map->Material人類.size(), 4u);
  ASSERT_GE(w.map->Material草食動物.size(), 2u);
  ASSERT_GE(w.map->Materialマンモス.size(), 3u);
  for (const auto* list :
       {&w.map->Material人類, &w.map->Material草食動物, &w.map->Materialマンモス})
    for (const MaterialPtr& m : *list) EXPECT_TRUE(m);
}

// Origin at 11,11 with the sea east of it at 12,11 and jungle west of it at 10,11.
struct WalkGame : GameWorld {
  // The keys are cells counted from zero while tile names count from one: {11, 10} is the tile
  // named "12,11", and {9, 10} is "10,11".
  WalkGame()
      : GameWorld({}, {{"MapRemake - 1",
                        mapTable("21", {{{10, 10}, "92"}, {{11, 10}, "10"}, {{9, 10}, "40"}})}}) {
    start();
  }
  // The walker sets the stick first and the frame then moves the unit by it. If the time runs out
  // the result is still Walking, so a test expecting Done fails instead of hanging; 2 seconds
  // allow 120 frames.
  walk::TileWalk::Status drive(walk::TileWalk& walker, double seconds) {
    auto s = walk::TileWalk::Status::Walking;
    for (int f = 0; f < int(seconds * 60) && s == walk::TileWalk::Status::Walking; ++f) {
      s = walker.update(*manager, engine.physics.layers(), engine.clock.now(),
                        engine.input.joystick);
      engine.frame(1.0 / 60);
    }
    return s;
  }
  Unit& herbivore() { return *manager->slotUnit選択; }
};

TEST(UnitScene, TheFirstHerbivoreWalksAroundTheSeaAndIsStoppedByTheJungle) {
  WalkGame w;
  for (const auto& e : w.buildErrors) ADD_FAILURE() << e;
  ASSERT_TRUE(w.manager->slotUnit選択);
  walk::TileWalk sea({"12,11"});
  EXPECT_EQ(w.drive(sea, 2), walk::TileWalk::Status::NoPath) << sea.error();
  // Naming "12,10" first leads the unit over the row above the sea tile: that row sits half a tile
  // to the right, so "12,10" touches both "12,11" and "13,11". The way back names only "11,11" and
  // leaves the detour to the walker.
  walk::TileWalk around({"12,10", "13,11"});
  ASSERT_EQ(w.drive(around, 30), walk::TileWalk::Status::Done) << around.error();
  EXPECT_EQ(w.herbivore().SlotHexEnter.object()->name, "13,11");

  walk::TileWalk back({"11,11"});
  ASSERT_EQ(w.drive(back, 30), walk::TileWalk::Status::Done) << back.error();
  // The stick is pushed by hand because a walker plans its way and would not steer into a tile the
  // unit cannot enter. It must be let go before the next walk.
  w.engine.input.joystick = {-0.6f, 0.0f};  // west, into the jungle
  for (int f = 0; f < 120; ++f) w.engine.frame(1.0 / 60);
  w.engine.input.joystick = {};
  EXPECT_EQ(w.ui->TextMessage->text, "通行不可");
  EXPECT_EQ(w.herbivore().SlotHexEnter.object()->name, "11,11");
  // Walking off to a free neighbour has to replace the refusal message; the check accepts whatever
  // other text is there.
  walk::TileWalk off({"11,10"});
  ASSERT_EQ(w.drive(off, 30), walk::TileWalk::Status::Done) << off.error();
  EXPECT_NE(w.ui->TextMessage->text, "通行不可");
}

TEST(UnitScene, EverySwitchSaves) {
  WalkGame w;
  Ref<Unit> first = w.manager->slotUnit選択;
  Ref<Unit> cloud = w.map->Unit配置("天候", w.manager->SlotHexList[0]);
  // Events from the start of the game and from placing the cloud are dropped, so the ones found
  // below come from the switch.
  w.events.clear();
  w.manager->Unit切替(first, cloud);
  ASSERT_FALSE(w.events.empty());
  EXPECT_EQ(w.events.back(), "save");
  EXPECT_NE(std::find(w.events.begin(), w.events.end(), "switch 草食動物 -> 天候"), w.events.end());
  // The default of -1 makes a missing key fail. The saved number counts from zero: the herbivore
  // is 0 and the cloud 1.
  EXPECT_EQ(w.prefs->GetInt("intUnit選択Num", -1), 1);  // herbivores first, then the cloud
}

}  // namespace
}  // namespace tavuli::test
