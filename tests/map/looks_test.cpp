// Stage looks: material, prop, class and height from code and stage; cold list; sacred power.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "support/world_fixture.h"
#include "world/gamestate/vocabulary.h"

namespace tavuli::test {
namespace {

// Drives single tiles through codes and stages and checks what Setビジュアル() makes of them: material,
// prop, terrain class, height, membership in the manager's lists and the sacred power. Each test
// gets a freshly started world from the fixture and writes the code and stage straight into a tile
// through setLook(). A look builds on the one before it, since some rows leave the height alone
// and a missing row leaves more, so the order of the calls is part of each test. kKeep marks a row
// that sets no height.
constexpr float kKeep = NAN;

struct LooksTest : ::testing::Test {
  // An origin far off, so the tiles under test have plain neighbours.
  GameWorld w{{}, {{"MapRemake - 1", mapTable("21", {{{18, 18}, "92"}})}}};
  void SetUp() override { w.start(); }

  // Writes both fields before the refresh, because Setビジュアル() reads them from the tile. The
  // previous prop and list entries are not cleared here; dealing with them is part of what is
  // tested.
  Hex& setLook(Hex& h, const std::string& code, int stage) {
    h.stringMapNum = code;
    h.int段階 = stage;
    h.Setビジュアル();
    return h;
  }
  // A tile without a prop gives an empty string, which is how the table below writes "no prop".
  std::string propName(const Hex& h) const {
    return h.SlotTransform追加OBJ ? h.SlotTransform追加OBJ->name : std::string();
  }
};

TEST_F(LooksTest, EveryRowOfTheStageTable) {
  struct Row {
    const char* code;
    int stage;
    // Names a member of Map instead of a material, so a row is resolved against this world's map
    // when it is compared.
    MaterialPtr Map::*material;
    const char* prop;
    const char* cls;
    float y;
  } rows[] = {
      {"10", 0, &Map::MaterialBlue, "", "海", -0.5f},
      {"10", 4, &Map::MaterialBlue, "", "海", -0.5f},
      {"20", 0, &Map::MaterialBrown, "", "pass", kKeep},
      {"20", 1, &Map::MaterialGreen, "Obj_草(Clone)", "緑地", kKeep},
      {"20", 2, &Map::MaterialGreen, "Obj_樹木(Clone)", "緑地", kKeep},
      {"20", 3, &Map::MaterialBrown, "Obj_焚き火(Clone)", "焚き火", kKeep},
      {"21", 0, &Map::HexGreenPlain, "", "緑地", kKeep},
      {"21", 1, &Map::MaterialGreen, "Obj_穀物(Clone)", "緑地", kKeep},
      {"21", 2, &Map::MaterialGreen, "Obj_草(Clone)", "緑地", kKeep},
      {"21", 3, &Map::HexGreenPlain, "Obj_焚き火(Clone)", "焚き火", kKeep},
      {"21", 4, &Map::MaterialGreen, "Obj_樹木(Clone)", "緑地", kKeep},
      {"21", 5, &Map::HexGreenPlain, "Obj_屋根(Clone)", "焚き火", kKeep},
      {"21", 6, &Map::HexGreenPlain, "Obj_屋根マンモス(Clone)", "焚き火", kKeep},
      {"30", 0, &Map::MaterialYellow, "Obj_砂漠(Clone)", "Impassable", kKeep},
      {"30", 1, &Map::MaterialYellow, "Obj_オアシス(Clone)", "オアシス", kKeep},
      {"40", 0, &Map::Material密林, "Obj_密林(Clone)", "Impassable", 0.5f},
      {"50", 0, &Map::HexGreenPlain, "Obj_高地(Clone)", "Impassable", kKeep},
      {"50", 1, &Map::HexGreenPlain, "Obj_高地温暖(Clone)", "Impassable", kKeep},
      {"60", 0, &Map::MaterialWhite, "Obj_極寒(Clone)", "極寒地", kKeep},
      {"60", 1, &Map::MaterialCold, "", "寒冷地", kKeep},
      {"60", 2, &Map::MaterialCold, "Obj_草(Clone)", "寒冷地_草", kKeep},
      {"60", 3, &Map::MaterialCold, "Obj_樹木(Clone)", "寒冷地_草", kKeep},
      {"71", 0, &Map::Material氷河, "Obj_極寒(Clone)", "Impassable", 0.5f},
      {"71", 1, &Map::Material氷河, "Obj_極寒(Clone)", "極寒地", 0.0f},
      {"90", 0, &Map::MaterialSpecial, "", "緑地", kKeep},
      {"90", 1, &Map::MaterialSpecial, "Obj_焚き火(Clone)", "焚き火", kKeep},
      {"91", 0, &Map::MaterialSpecial, "Obj_密林(Clone)", "Impassable", 0.5f},
      {"91", 1, &Map::MaterialSpecial, "Obj_神聖な場所(Clone)", "Impassable", 0.5f},
      {"91", 2, &Map::HexGreenPlain, "", "緑地", 0.0f},
      {"92", 0, &Map::MaterialSpecial, "Obj_樹木(Clone)", "緑地", kKeep},
      {"92", 3, &Map::MaterialSpecial, "Obj_樹木(Clone)", "緑地", kKeep},
  };
  // All rows run on the same tile, so each one first goes back to sea, which has no prop, and then
  // to height 0.25. Row "21" stage 0 must leave the 0.25, while "40" stage 0 must replace it with
  // 0.5.
  for (const Row& r : rows) {
    Hex& h = *w.tile(5, 5);
    // start from a known look and a height no row sets, to see which rows keep it
    setLook(h, "10", 0);
    glm::vec3 p = h.gameObject().position();
    p.y = 0.25f;
    h.gameObject().setPosition(p);
    setLook(h, r.code, r.stage);
    const std::string what = std::string(r.code) + " stage " + std::to_string(r.stage);
    EXPECT_EQ(h.ThisRenderer->material, w.map->*(r.material)) << what;
    EXPECT_EQ(propName(h), r.prop) << what;
    EXPECT_EQ(h.terrainClass(), r.cls) << what;
    // NAN equals nothing, itself included, so kKeep has to be found with isnan and swapped for the
    // 0.25 set above.
    EXPECT_FLOAT_EQ(h.gameObject().position().y, std::isnan(r.y) ? 0.25f : r.y) << what;
    if (h.SlotTransform追加OBJ) {
      EXPECT_EQ(h.SlotTransform追加OBJ->parent(), h.gameObject().ref()) << what;
    }
  }
}

// Three ways to have no row: a known code at a stage it lacks (40 at 1), the straits, whose look
// comes from the strait check, and an unknown code (99). Material and class stay those of the
// trees, but the prop goes.
TEST_F(LooksTest, AStageWithoutARowKeepsTheLookAndShowsNoProp) {
  for (const auto& [code, stage] : {std::pair{"40", 1}, std::pair{"70", 0}, std::pair{"99", 0}}) {
    Hex& h = setLook(*w.tile(5, 5), "21", 4);  // trees, green
    const MaterialPtr before = h.ThisRenderer->material;
    setLook(h, code, stage);
    EXPECT_EQ(h.ThisRenderer->material, before) << code;
    EXPECT_EQ(h.terrainClass(), "緑地") << code;
    EXPECT_FALSE(h.SlotTransform追加OBJ) << code;
  }
  // Counts objects in the scene, so the old props must really be gone and not just unlinked from
  // their tile.
  EXPECT_EQ(w.count("Obj_樹木(Clone)"), 1u);  // only the origin's tree is left
}

// The sizes are taken once the grass stands. Turning it into trees removes the grass prop but
// takes nothing out of the grass list.
TEST_F(LooksTest, GreenLandFromGrassToTreesLeavesTheTreeListAlone) {
  Hex& h = setLook(*w.tile(5, 5), "21", 2);
  const size_t grass = w.manager->slotHexList草原.size();
  const size_t trees = w.manager->slotHexList樹木.size();
  setLook(h, "21", 4);
  EXPECT_EQ(propName(h), "Obj_樹木(Clone)");
  EXPECT_EQ(w.count("Obj_草(Clone)"), 0u);
  EXPECT_EQ(w.manager->slotHexList草原.size(), grass);
  EXPECT_EQ(w.manager->slotHexList樹木.size(), trees);  // code 21 is not bare land
}

// These lists may hold a tile more than once: setting stage 1 twice leaves two entries for the
// same tile. Code that walks or counts them must expect duplicates.
TEST_F(LooksTest, EveryNewGrassOrBareLandTreeJoinsItsListAgain) {
  Hex& h = setLook(*w.tile(5, 5), "20", 1);
  setLook(h, "20", 1);
  EXPECT_EQ(std::count(w.manager->slotHexList草原.begin(), w.manager->slotHexList草原.end(),
                       Ref<Hex>(&h)),
            2);
  setLook(h, "20", 2);
  EXPECT_EQ(std::count(w.manager->slotHexList樹木.begin(), w.manager->slotHexList樹木.end(),
                       Ref<Hex>(&h)),
            1);
  // the origin's tree never counts as a tree of bare land
  EXPECT_EQ(std::count(w.manager->slotHexList樹木.begin(), w.manager->slotHexList樹木.end(),
                       w.manager->slotHex発祥),
            0);
}

// Unlike the grass list, this one holds a tile once at most: stage 3 set twice still counts 1.
// Stage 0 is extreme cold, not cold land, and takes the tile out.
TEST_F(LooksTest, ColdLandLeavesAndRejoinsTheColdList) {
  Hex& h = *w.tile(5, 5);
  auto inList = [&] {
    return std::count(w.manager->slotHexList寒冷地.begin(), w.manager->slotHexList寒冷地.end(),
                      Ref<Hex>(&h));
  };
  for (int stage : {1, 2, 3, 3}) {
    setLook(h, "60", stage);
    EXPECT_EQ(inList(), 1) << stage;
  }
  setLook(h, "60", 0);
  EXPECT_EQ(inList(), 0);
  // The tile is already out of the list here, so this shows that a stage without a row does not
  // add it.
  setLook(h, "60", 7);  // no row: still not cold land
  EXPECT_EQ(inList(), 0);
}

// The power is on at stage 1 only: 0 is still hidden and 2 is plain green land, which also lowers
// the tile from 0.5 to 0.
TEST_F(LooksTest, SacredPowerLastsWhileTheSacredPlaceIsRevealed) {
  Hex& h = *w.tile(5, 5);
  setLook(h, "91", 0);
  EXPECT_FALSE(w.manager->bool神聖な力);
  setLook(h, "91", 1);
  EXPECT_TRUE(w.manager->bool神聖な力);
  EXPECT_FLOAT_EQ(h.gameObject().position().y, 0.5f);
  setLook(h, "91", 2);
  EXPECT_FALSE(w.manager->bool神聖な力);
  EXPECT_FLOAT_EQ(h.gameObject().position().y, 0.0f);
}

// The count is exactly 1 although the origin got its tree during start(): props placed while the
// map is built leave no sign.
TEST_F(LooksTest, NewPropsShowAnAppearanceSignOnceTheGameHasStarted) {
  setLook(*w.tile(5, 5), "20", 1);
  EXPECT_EQ(w.count("Sign出現(Clone)"), 1u);
}

}  // namespace
}  // namespace tavuli::test
