/*
 * Checks what Map::Unit配置 makes of a name and a tile: the kind and grade, the layer, the standing
 * point, the place in the manager's list for that kind, and references that lead to the copy's own
 * parts. Bad input must leave the scene as it was. The last test covers the two ways to attach
 * objects, Obj追加 on the unit and Obj武器追加 in the right hand, both of which choose the object by a
 * word.
 */
#include <gtest/gtest.h>

#include "unit_world.h"

namespace tavuli::test {
namespace {

// `name` is what gets passed to placement, a kind with an optional grade digit; the other fields
// are what should come out of it.
struct PlacementCase {
  const char* name;
  const char* kind;
  int grade;
  const char* layer;
};

std::ostream& operator<<(std::ostream& o, const PlacementCase& c) {
  return o << c.name;
}

class PlacementTest : public ::testing::TestWithParam<PlacementCase> {};

// Returns a reference into the manager, so the UnitWorld must outlive it. Words not listed fall
// through to the 天候 list, so a new kind needs a line of its own here.
std::vector<Ref<Unit>>& registryOf(Manager& m, const std::string& kind) {
  if (kind == "人類") return m.slotUnitList人類;
  if (kind == "草食動物") return m.slotUnitList草食動物;
  if (kind == "肉食動物") return m.slotUnitList肉食動物;
  if (kind == "マンモス") return m.slotUnitListマンモス;
  return m.slotUnitList天候;
}

TEST_P(PlacementTest, PlacesKindGradeLayerAndStandingPoint) {
  const PlacementCase& c = GetParam();
  UnitWorld w;
  Ref<Hex> a = w.tile(3, 3, "21", "緑地");
  Ref<Hex> b = w.tile(4, 3, "21", "緑地");
  w.place(c.kind, a);  // one already there: the new unit must come after it
  Ref<Unit> u = w.place(c.name, b);
  ASSERT_TRUE(u);
  // The object is named after the kind without its digit; "人類2" becomes an object "人類" with int外見
  // 2.
  EXPECT_EQ(u->gameObject().name, c.kind);
  EXPECT_EQ(u->int外見, c.grade);
  EXPECT_EQ(u->int一時変化, 0);
  EXPECT_EQ(u->gameObject().layer, c.layer);
  EXPECT_TRUE(u->gameObject().activeSelf());
  const glm::vec3 p = u->gameObject().position();
  const glm::vec3 t = b->gameObject().position();
  EXPECT_FLOAT_EQ(p.x, t.x);
  // Units stand one unit off the tile centre in z, the same point an uncontrolled unit walks back
  // to.
  EXPECT_FLOAT_EQ(p.z, t.z - 1.0f);
  auto& reg = registryOf(*w.manager, c.kind);
  // The size is asserted first because back() on an empty vector is undefined.
  ASSERT_EQ(reg.size(), 2u);
  EXPECT_EQ(reg.back(), u);
}

// マンモス2 expects the layer マンモス_1, shared with grade 1, so a mammoth's grade can't be read from its
// layer; humans have one layer per grade.
INSTANTIATE_TEST_SUITE_P(AllNames, PlacementTest,
                         ::testing::Values(PlacementCase{"人類", "人類", 0, "人類"},
                                           PlacementCase{"人類1", "人類", 1, "人類_1"},
                                           PlacementCase{"人類2", "人類", 2, "人類_2"},
                                           PlacementCase{"草食動物", "草食動物", 0, "草食動物"},
                                           PlacementCase{"草食動物1", "草食動物", 1, "草食動物_1"},
                                           PlacementCase{"肉食動物", "肉食動物", 0, "肉食動物"},
                                           PlacementCase{"マンモス", "マンモス", 0, "マンモス"},
                                           PlacementCase{"マンモス1", "マンモス", 1, "マンモス_1"},
                                           PlacementCase{"マンモス2", "マンモス", 2, "マンモス_1"},
                                           PlacementCase{"天候", "天候", 0, "天候"}));

TEST(Placement, GradeTwoHumanWearsItsMaterial) {
  UnitWorld w;
  Ref<Unit> u = w.place("人類2", w.tile(2, 2, "20", "pass"));
  ASSERT_TRUE(u && u->ThisRenderer);
  EXPECT_EQ(u->ThisRenderer->material, w.map->Material人類[2]);
}

// "人類3" is refused even though the layer matrix knows 人類_3. The live count shows that a refused
// placement leaves no half-made copy behind.
TEST(Placement, UnknownNameOrNoTilePlacesNothing) {
  UnitWorld w;
  Ref<Hex> t = w.tile(2, 2, "20", "pass");
  const size_t before = w.scene.liveCount();
  EXPECT_FALSE(w.place("人類3", t));
  EXPECT_FALSE(w.place("人類", Ref<Hex>()));
  EXPECT_EQ(w.scene.liveCount(), before);
  EXPECT_TRUE(w.manager->slotUnitList人類.empty());
}

TEST(Placement, AppearanceSignOnlyOnceTheGameHasStarted) {
  UnitWorld w;
  // buildUi makes no Sign出現, so the test supplies a hidden template. The searches below use the
  // "(Clone)" name and so don't count the template itself.
  ObjectRef sign = w.scene.create("Sign出現");
  sign->SetActive(false);
  w.ui->Sign出現 = sign;
  Ref<Hex> t = w.tile(2, 2, "20", "pass");
  w.place("草食動物", t);
  EXPECT_TRUE(w.scene.findAll("Sign出現(Clone)").empty());
  w.startGame();
  w.place("草食動物", t);
  EXPECT_EQ(w.scene.findAll("Sign出現(Clone)").size(), 1u);
}

// A copied unit must have its references moved from the template's parts to its own. If one still
// led to the template's right hand, items given to the unit would hang there instead.
TEST(Placement, CopiesPointAtTheirOwnParts) {
  UnitWorld w;
  Ref<Unit> u = w.place("人類", w.tile(2, 2, "20", "pass"));
  ASSERT_TRUE(u);
  EXPECT_EQ(u->ThisTransform, u.object());
  ASSERT_TRUE(u->ThisTransform右手);
  EXPECT_NE(u->ThisTransform右手, w.map->Unit人類->ThisTransform右手);
  EXPECT_EQ(u->ThisRigidbody.object(), u.object());
  EXPECT_EQ(u->ThisTransform右手->parent(), u->ThisObjTransform);
}

}  // namespace
}  // namespace tavuli::test

namespace tavuli::test {
namespace {

TEST(Attach, ObjectsGoUnderTheUnitAndHandItemsUnderTheRightHandByTheirWord) {
  UnitWorld w;
  Ref<Unit> u = w.place("人類", w.tile(2, 2, "20", "pass"));
  const struct {
    const char* word;
    const char* name;
  } kOnUnit[] = {{"雨", "Obj_雨(Clone)"},        {"乾燥", "Obj天候乾燥(Clone)"},
                 {"熱波", "Obj天候熱波(Clone)"}, {"寒波", "Obj天候寒波(Clone)"},
                 {"木材", "Obj_木材(Clone)"},    {"オーラ", "Obj_オーラ(Clone)"}};
  for (const auto& row : kOnUnit) {
    ObjectRef o = w.map->Obj追加(row.word, u);
    ASSERT_TRUE(o) << row.word;
    EXPECT_EQ(o->name, row.name);
    EXPECT_EQ(o->parent(), u.object());
    EXPECT_TRUE(o->activeSelf());
  }
  // Hand items carry the bare word as their name, without the "(Clone)" that objects put on the
  // unit have.
  for (const char* word : {"こん棒", "斧", "槍", "肉", "マンモス肉", "収穫"}) {
    ObjectRef o = u->Obj武器追加(word);
    ASSERT_TRUE(o) << word;
    EXPECT_EQ(o->name, word);
    EXPECT_EQ(o->parent(), u->ThisTransform右手);
  }
  // The two functions don't share their words: 槍 is refused on the unit and 木材 in the hand. These
  // refusals and the empty unit must create nothing, which the live count confirms.
  const size_t before = w.scene.liveCount();
  EXPECT_FALSE(w.map->Obj追加("槍", u));
  EXPECT_FALSE(u->Obj武器追加("木材"));
  EXPECT_FALSE(w.map->Obj追加("雨", Ref<Unit>()));
  EXPECT_EQ(w.scene.liveCount(), before);
}

}  // namespace
}  // namespace tavuli::test
