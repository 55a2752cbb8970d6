#include <gtest/gtest.h>

#include "unit_world.h"

namespace tavuli::test {
namespace {

// Two units on their own tiles, A controlled; B based on its tile with a sign.
struct SwitchWorld : UnitWorld {
  // Members are initialised in the order declared, so the tiles must stay above the units placed
  // on them.
  Ref<Hex> t1 = tile(5, 5, "21", "緑地");
  Ref<Hex> t2 = tile(6, 5, "21", "緑地");
  Ref<Hex> t3 = tile(9, 9, "21", "緑地");
  Ref<Unit> a = place("草食動物", t1);
  Ref<Unit> b = place("人類", t3);
  SwitchWorld() {
    startGame();
    b->SlotHexEnter = t3;
    manager->Set拠点(b);
    a->SlotHexEnter = t1;
    manager->Set拠点(a);
    control(a);
    // Set-up lines are dropped last, so the tests see just the events of their own switch.
    events.clear();
  }
  // Destroyed signs still in the child list are skipped, so the count is right even before a frame
  // has run.
  size_t signsOn(const Ref<Hex>& t) const {
    size_t n = 0;
    for (ObjectRef c : t->gameObject().children()) n += c && c->name == "Sign拠点(Clone)";
    return n;
  }
};

TEST(SetBase, LinksBothSidesAndShowsTheKindIcon) {
  SwitchWorld w;
  EXPECT_EQ(w.t3->SlotUnit拠点済, w.b);
  EXPECT_EQ(w.b->SlotHex拠点, w.t3);
  ASSERT_TRUE(w.baseSignOn(w.t3));
  EXPECT_EQ(w.baseSignOn(w.t3)->parent(), w.t3.object());
  EXPECT_TRUE(w.baseSignOn(w.t3)->activeSelf());
  ObjectRef icon = w.baseSignOn(w.t3)->findChild("IconSign拠点");
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->get<SpriteDisplay>()->sprite, w.ui->Icon人類);
}

TEST(SetBase, UnitThatEnteredNoTileChangesNothing) {
  UnitWorld w;
  Ref<Unit> u = w.place("人類", w.tile(1, 1, "20", "pass"));
  w.manager->Set拠点(u);
  EXPECT_FALSE(u->SlotHex拠点);
  EXPECT_TRUE(w.scene.findAll("Sign拠点(Clone)").empty());
}

TEST(Switch, FromAUnitOnItsOwnBase) {
  SwitchWorld w;
  w.a->bool定位置化 = true;
  w.manager->boolHexOut = true;
  const ObjectRef bSign = w.baseSignOn(w.t3);
  const ObjectRef aOldSign = w.baseSignOn(w.t1);
  w.manager->Unit切替(w.a, w.b);
  EXPECT_FALSE(w.manager->boolHexOut);
  EXPECT_FALSE(w.a->bool定位置化);
  EXPECT_EQ(w.a->SlotHex拠点, w.t1);
  EXPECT_TRUE(w.baseSignOn(w.t1));
  EXPECT_NE(w.baseSignOn(w.t1), aOldSign);
  EXPECT_EQ(w.baseSignOn(w.t1)->findChild("IconSign拠点")->get<SpriteDisplay>()->sprite,
            w.ui->Icon草食動物);
  EXPECT_FALSE(bSign);                // a controlled unit shows no base sign
  EXPECT_EQ(w.b->SlotHex拠点, w.t3);  // but keeps its base
  EXPECT_EQ(w.t3->SlotUnit拠点済, w.b);
  EXPECT_EQ(w.manager->slotUnit選択, w.b);
  EXPECT_EQ(w.camera->Transform追跡対象, w.b.object());
  EXPECT_EQ(w.ui->Singダッシュ->gameObject().parent(), w.b.object());
  EXPECT_TRUE(w.played("人類"));
  EXPECT_TRUE(w.hasEvent("switch 草食動物 -> 人類"));
  ASSERT_FALSE(w.events.empty());
  EXPECT_EQ(w.events.back(), "save");
  EXPECT_EQ(w.engine.prefs().GetInt("intUnit選択Num", -1), 1);  // herbivores first, humans last
  // The base icon spins once; the camera glides onto B within a second.
  w.run(1.0 + 2.0 / 60);
  const glm::vec3 rig = w.camera->ThisTransform->position();
  const glm::vec3 target = w.b->gameObject().position();
  EXPECT_NEAR(rig.x, target.x, 1e-3);
  EXPECT_NEAR(rig.z, target.z, 1e-3);
  EXPECT_FALSE(w.a->ThisAnimator->triggerSet("Walk"));
}

TEST(Switch, FromAUnitOffItsBaseBasesItWhereItStands) {
  SwitchWorld w;
  w.manager->Unit切替(w.b, w.a);  // a controlled: its sign on t1 goes
  EXPECT_FALSE(w.baseSignOn(w.t1));
  w.a->SlotHexEnter = w.t2;
  w.manager->Unit切替(w.a, w.b);
  EXPECT_EQ(w.a->SlotHex拠点, w.t2);
  EXPECT_EQ(w.t2->SlotUnit拠点済, w.a);
  EXPECT_EQ(w.signsOn(w.t2), 1u);
  EXPECT_EQ(w.t1->SlotUnit拠点済, w.a);  // the old base still names it, without a sign
  EXPECT_EQ(w.signsOn(w.t1), 0u);
}

TEST(Switch, ToAUnitJustPlaced) {
  SwitchWorld w;
  // Standing on t2 is not the same as having entered it: no frame has run, so the new unit has
  // neither an entered tile nor a base when it takes control.
  Ref<Unit> fresh = w.place("天候", w.t2);
  ObjectRef tileSign = w.scene.create("SignEnterHex");
  w.map->SignEnterHex = tileSign;
  tileSign->SetActive(false);
  w.manager->Unit切替(w.a, fresh);
  EXPECT_EQ(w.manager->slotUnit選択, fresh);
  EXPECT_FALSE(fresh->SlotHex拠点);
  EXPECT_FALSE(tileSign->activeSelf());  // no tile entered: no tile sign
  EXPECT_TRUE(w.hasEvent("switch 草食動物 -> 天候"));
  EXPECT_EQ(w.events.back(), "save");
}

TEST(Switch, WithTheSameUnitRebasesItWhereItStandsAndSaves) {
  SwitchWorld w;
  w.manager->Unit切替(w.a, w.a);  // the sign on t1 goes, a new one is made where it stands
  EXPECT_EQ(w.signsOn(w.t1), 1u);
  EXPECT_EQ(w.manager->slotUnit選択, w.a);
  EXPECT_EQ(w.events.back(), "save");
  // rfind with position 0 can match just at the start, so this is a prefix test: switching a unit
  // with itself saves but reports no switch.
  for (const auto& e : w.events) EXPECT_EQ(e.rfind("switch", 0), std::string::npos) << e;
  w.a->SlotHexEnter = w.t2;
  w.manager->Unit切替(w.a, w.a);
  w.run(1.0 / 60);
  EXPECT_EQ(w.signsOn(w.t1), 0u);
  EXPECT_EQ(w.signsOn(w.t2), 1u);
  EXPECT_EQ(w.a->SlotHex拠点, w.t2);
}

// The reference to the old unit is empty by the time of the switch, so there is nothing to base;
// the selection and the save must go through all the same.
TEST(Switch, AwayFromADestroyedUnitStillPassesControl) {
  SwitchWorld w;
  w.scene.destroy(w.a.object());
  w.manager->Unit切替(w.a, w.b);
  EXPECT_EQ(w.manager->slotUnit選択, w.b);
  EXPECT_EQ(w.events.back(), "save");
}

}  // namespace
}  // namespace tavuli::test
