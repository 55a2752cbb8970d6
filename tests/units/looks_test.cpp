/*
 * Places units in a UnitWorld and checks what Setビジュアル makes of their int一時変化: the layer, the
 * attached object, the material or scale, and the hand anchors. A typical test writes the state,
 * calls Setビジュアル and reads the unit back; grade looks are also read straight after placement. An
 * ObjectRef turns false once its object is destroyed, so a reference kept from before a call tells
 * whether the old object was removed. Where children are counted by name, a frame is run first so
 * that removed objects have left the list.
 */
#include <gtest/gtest.h>

#include "unit_world.h"

namespace tavuli::test {
namespace {

// Empty references are skipped, because the child list can still hold destroyed objects until a
// frame has passed.
std::vector<std::string> childNames(ObjectRef o) {
  std::vector<std::string> names;
  for (ObjectRef c : o->children())
    if (c) names.push_back(c->name);
  return names;
}

bool hasChild(ObjectRef o, const std::string& name) {
  for (ObjectRef c : o->children())
    if (c && c->name == name) return true;
  return false;
}

struct HumanCase {
  int item;
  const char* layer;
  const char* held;      // child of the right hand, or ""
  const char* attached;  // child of the unit's node, or ""
  const char* rightIK;   // "", "wood", "meat"
  // True expects the left hand on IK木材左手, false expects its anchor to be empty.
  bool leftIK;
};

// gtest prints parameters through this operator, so a failure reads "item 3" instead of a dump of
// bytes.
std::ostream& operator<<(std::ostream& o, const HumanCase& c) {
  return o << "item " << c.item;
}

class HumanLookTest : public ::testing::TestWithParam<HumanCase> {};

TEST_P(HumanLookTest, ItemGivesLayerObjectAndHands) {
  const HumanCase& c = GetParam();
  UnitWorld w;
  Ref<Unit> u = w.place("人類", w.tile(2, 2, "20", "pass"));
  u->int一時変化 = c.item;
  u->Setビジュアル();
  EXPECT_EQ(u->gameObject().layer, c.layer);
  if (*c.held) {
    EXPECT_TRUE(hasChild(u->ThisTransform右手, c.held));
    EXPECT_EQ(u->SlotTransform追加OBJ->name, c.held);
  }
  if (*c.attached) {
    EXPECT_TRUE(hasChild(u->ThisTransform, c.attached));
    EXPECT_EQ(u->SlotTransform追加OBJ->name, c.attached);
  }
  // A row that names neither object, such as item 0, must leave the slot empty; the other rows
  // check the slot against their name above.
  if (!*c.held && !*c.attached) {
    EXPECT_FALSE(u->SlotTransform追加OBJ);
  }
  // The anchors belong to the placed unit, so the table holds words and the object is looked up
  // here. A word other than the two listed expects no anchor, so a misspelt one would change the
  // expectation silently.
  const ObjectRef right = std::string(c.rightIK) == "wood"   ? u->IK木材右手
                          : std::string(c.rightIK) == "meat" ? u->IK肉右手
                                                             : ObjectRef{};
  EXPECT_EQ(u->ThisIKController->rightHandAnchor, right);
  EXPECT_EQ(u->ThisIKController->leftHandAnchor, c.leftIK ? u->IK木材左手 : ObjectRef{});
}

INSTANTIATE_TEST_SUITE_P(
    Items, HumanLookTest,
    ::testing::Values(HumanCase{0, "人類", "", "", "", false},
                      HumanCase{1, "人類_木材", "", "Obj_木材(Clone)", "wood", true},
                      HumanCase{2, "人類", "こん棒", "", "", false},
                      HumanCase{3, "人類", "肉", "", "meat", false},  // layer unchanged from 0
                      HumanCase{4, "人類", "収穫", "", "wood", true},
                      HumanCase{5, "人類", "斧", "", "", false},
                      HumanCase{6, "人類", "マンモス肉", "", "meat", false},
                      HumanCase{7, "人類", "槍", "", "", false}));

// Item 3 sets no layer itself. After item 1 the unit stays on 人類_木材, while the table above reaches
// item 3 from a fresh unit and so sees 人類.
TEST(HumanLook, MeatAndHarvestKeepTheLayerOfWhatCameBefore) {
  UnitWorld w;
  Ref<Unit> u = w.place("人類", w.tile(2, 2, "20", "pass"));
  u->int一時変化 = 1;
  u->Setビジュアル();
  u->int一時変化 = 3;
  u->Setビジュアル();
  EXPECT_EQ(u->gameObject().layer, "人類_木材");
}

TEST(HumanLook, SpearLingersTwoSecondsBesideTheMammothMeat) {
  UnitWorld w;
  Ref<Unit> u = w.place("人類", w.tile(2, 2, "20", "pass"));
  u->int一時変化 = 7;
  u->Setビジュアル();
  // The slot is overwritten by the next Setビジュアル, so the spear needs its own reference to be
  // followed.
  const ObjectRef spear = u->SlotTransform追加OBJ;
  u->int一時変化 = 6;
  u->Setビジュアル();
  EXPECT_TRUE(hasChild(u->ThisTransform右手, "マンモス肉"));
  EXPECT_EQ(u->SlotTransform追加OBJ->name, "マンモス肉");
  w.run(1.9);
  EXPECT_TRUE(spear);
  w.run(0.2);
  EXPECT_FALSE(spear);
  // The delayed removal must take the old spear and not whatever the slot holds by then, which is
  // the meat.
  EXPECT_TRUE(u->SlotTransform追加OBJ);
}

// No frame runs between the call and the checks, so the wood has to be gone when Setビジュアル returns,
// unlike the spear with its two seconds.
TEST(HumanLook, DroppedWoodGoesAtOnce) {
  UnitWorld w;
  Ref<Unit> u = w.place("人類", w.tile(2, 2, "20", "pass"));
  u->int一時変化 = 1;
  u->Setビジュアル();
  const ObjectRef wood = u->SlotTransform追加OBJ;
  ASSERT_TRUE(wood);
  u->int一時変化 = 0;
  u->Setビジュアル();
  EXPECT_FALSE(wood);
  EXPECT_FALSE(u->SlotTransform追加OBJ);
}

// The grade decides the layer, while the item still decides the hands: item 1 on grade 2 gives
// 人類_2 together with the wood anchor.
TEST(HumanLook, GradeLayerWinsOverWood) {
  UnitWorld w;
  Ref<Unit> u = w.place("人類2", w.tile(2, 2, "20", "pass"));
  u->int一時変化 = 1;
  u->Setビジュアル();
  EXPECT_EQ(u->gameObject().layer, "人類_2");
  EXPECT_EQ(u->ThisIKController->rightHandAnchor, u->IK木材右手);
}

TEST(WeatherLook, DroughtHidesTheBodyAndPlainShowsItAgain) {
  UnitWorld w;
  Ref<Unit> u = w.place("天候", w.tile(2, 2, "10", "海"));
  struct Row {
    int state;
    bool body;
    const char* effect;
  };
  // The rows share one unit and run in this order, so a state must also clear the effect left by
  // the row before; the last row goes back to a visible body with no effect.
  const Row rows[] = {{1, true, "Obj_雨(Clone)"},
                      {2, false, "Obj天候乾燥(Clone)"},
                      {3, false, "Obj天候熱波(Clone)"},
                      {4, false, "Obj天候寒波(Clone)"},
                      {0, true, ""}};
  for (const Row& r : rows) {
    u->int一時変化 = r.state;
    u->Setビジュアル();
    w.run(1.0 / 60);  // let destroyed effects leave the child list
    EXPECT_EQ(u->ThisRenderer->enabled, r.body) << r.state;
    int effects = 0;
    // Effects are told from the unit's own parts by "(Clone)" in the name. A leftover from the
    // previous row would make the count 2.
    for (const std::string& n : childNames(u->ThisTransform))
      effects += n.find("(Clone)") != std::string::npos;
    EXPECT_EQ(effects, *r.effect ? 1 : 0) << r.state;
    if (*r.effect) {
      EXPECT_EQ(u->SlotTransform追加OBJ->name, r.effect);
    }
  }
}

// Applying state 1 twice replaces the sign, so the first reference goes empty while the slot holds
// a new one; state 0 then takes away both the sign and the seed layer.
TEST(AnimalLook, SeedSignAndLayerFollowTheSeed) {
  UnitWorld w;
  Ref<Unit> u = w.place("草食動物", w.tile(2, 2, "20", "pass"));
  u->int一時変化 = 1;
  u->Setビジュアル();
  EXPECT_EQ(u->gameObject().layer, "草食動物_種子");
  const ObjectRef first = u->SlotSign一時所有物;
  ASSERT_TRUE(first);
  u->Setビジュアル();  // rebuilt: still one sign
  EXPECT_FALSE(first);
  EXPECT_TRUE(u->SlotSign一時所有物);
  u->int一時変化 = 0;
  u->Setビジュアル();
  EXPECT_FALSE(u->SlotSign一時所有物);
  EXPECT_EQ(u->gameObject().layer, "草食動物");
}

TEST(AnimalLook, SacredMammothWearsOneAuraAndSetsTheFlagEveryTime) {
  UnitWorld w;
  Ref<Unit> u = w.place("マンモス2", w.tile(2, 2, "21", "緑地"));
  EXPECT_TRUE(w.manager->bool神聖なマンモス);
  EXPECT_EQ(u->ThisRenderer->material, w.map->Materialマンモス[2]);
  EXPECT_FLOAT_EQ(u->ThisObjTransform->node().localScale.x, 0.7f);
  // Placement has already set the flag, so it is cleared by hand to show that a later Setビジュアル
  // sets it again.
  w.manager->bool神聖なマンモス = false;
  u->int一時変化 = 1;
  u->Setビジュアル();
  u->Setビジュアル();
  EXPECT_TRUE(w.manager->bool神聖なマンモス);
  w.run(1.0 / 60);
  int auras = 0;
  for (const std::string& n : childNames(u->ThisTransform)) auras += n == "Obj_オーラ(Clone)";
  EXPECT_EQ(auras, 1);
}

// The grade 1 counterpart of the test above: scale 0.5 instead of 0.7, and neither the flag nor
// the aura.
TEST(AnimalLook, BigMammothGrows) {
  UnitWorld w;
  Ref<Unit> u = w.place("マンモス1", w.tile(2, 2, "21", "緑地"));
  EXPECT_FLOAT_EQ(u->ThisObjTransform->node().localScale.y, 0.5f);
  EXPECT_EQ(u->ThisRenderer->material, w.map->Materialマンモス[1]);
  EXPECT_FALSE(w.manager->bool神聖なマンモス);
  EXPECT_FALSE(u->SlotTransform追加OBJ);
}

}  // namespace
}  // namespace tavuli::test
