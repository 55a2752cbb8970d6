// Map construction: the grid, names, serials, labels, registries, the first unit.
#include <gtest/gtest.h>

#include "support/world_fixture.h"
#include "world/gamestate/vocabulary.h"

namespace tavuli::test {
namespace {

// Starts a whole game on a map table and reads back what the manager and the map hold afterwards.
// A test either leaves the shipped table in place or passes its own text for "MapRemake - 1",
// where mapTable() fills the grid with one code and overrides single cells given as {column, row}.
// This first test stops before start() and checks only that the scene builds; the others call
// start() and then look at the tiles, registries, first unit and warnings. Tiles lie in
// SlotHexList column by column, so column c, row r is entry 20 * c + r.
TEST(MapConstruction, SceneWithTheMapFragmentBuilds) {
  GameWorld w;
  std::string all;
  for (const auto& e : w.buildErrors) all += e + "\n";
  EXPECT_TRUE(w.buildErrors.empty()) << all;
  ASSERT_NE(w.manager, nullptr);
  ASSERT_NE(w.map, nullptr);
}

// Place and serial follow from the cell: x = -80 + 4c, plus 2 on odd rows, z = 60 - 3r, serial =
// 20c + r + 1. Cell {19, 19} gives x = -80 + 76 + 2 = -2, z = 60 - 57 = 3 and serial 400.
TEST(MapConstruction, TilesFollowTheGrid) {
  GameWorld w({}, {{"MapRemake - 1", mapTable("21", {{{4, 5}, "92"}, {{0, 1}, "30"}})}});
  w.start();
  ASSERT_EQ(w.manager->SlotHexList.size(), 400u);
  struct Case {
    int c, r;
    const char* name;
    float x, z;
    int serial;
  } cases[] = {
      {0, 0, "1,1", -80, 60, 1},
      {0, 1, "1,2", -78, 57, 2},
      {1, 0, "2,1", -76, 60, 21},
      {19, 19, "20,20", -2, 3, 400},
  };
  for (const auto& c : cases) {
    Hex* h = w.manager->SlotHexList[size_t(20 * c.c + c.r)].get();
    EXPECT_EQ(h->gameObject().name, c.name);
    EXPECT_EQ(h->intユニーク, c.serial);
    EXPECT_FLOAT_EQ(h->gameObject().position().x, c.x) << c.name;
    EXPECT_FLOAT_EQ(h->gameObject().position().z, c.z) << c.name;
    EXPECT_EQ(h->gameObject().parent(), w.map->FolderMAP);
    auto* label = h->gameObject().getInChildren<TextLabel>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, c.name);
    // Key {0, 1} is column 0, row 1, so "1,2" reads 30. With the axes swapped the code would land
    // on "2,1", which is a case too and must read 21.
    EXPECT_EQ(h->stringMapNum, c.c == 0 && c.r == 1 ? "30" : c.c == 4 && c.r == 5 ? "92" : "21");
    EXPECT_TRUE(h->gameObject().findChild("ColHexTile"));
  }
  EXPECT_EQ(w.map->DataMapArray[0][1], "30");  // [column][row]
}

// The cells are listed out of order on purpose: the registries must follow the column-by-column
// creation, not the order given here. Straits {5, 1}, {1, 7}, {1, 3} therefore come out as "2,4",
// "2,8", "6,2".
TEST(MapConstruction, SpecialTilesAreRegisteredInCreationOrder) {
  GameWorld w({}, {{"MapRemake - 1", mapTable("21", {{{3, 3}, "92"},
                                                     {{8, 2}, "92"},  // the later origin wins
                                                     {{9, 9}, "91"},
                                                     {{2, 2}, "91"},
                                                     {{5, 1}, "70"},
                                                     {{1, 7}, "70"},
                                                     {{1, 3}, "70"},
                                                     {{6, 6}, "71"},
                                                     {{6, 0}, "71"}})}});
  w.start();
  auto names = [](const std::vector<Ref<Hex>>& list) {
    std::vector<std::string> out;
    for (const auto& h : list) out.push_back(h->gameObject().name);
    return out;
  };
  EXPECT_EQ(w.manager->slotHex発祥->gameObject().name, "9,3");
  // The sacred place also goes to the later tile: {9, 9} is created after {2, 2}.
  EXPECT_EQ(w.manager->slotHex神聖な場所->gameObject().name, "10,10");
  EXPECT_EQ(names(w.manager->SlotHexList海峡), (std::vector<std::string>{"2,4", "2,8", "6,2"}));
  EXPECT_EQ(names(w.manager->SlotHexList氷河), (std::vector<std::string>{"7,1", "7,7"}));
  // the first unit stands on the later origin
  EXPECT_EQ(w.manager->slotUnit選択->gameObject().position().x,
            w.tile(8, 2)->gameObject().position().x);
}

// The unit stands one unit in front of its tile's centre along z: origin {4, 5} lies at x = -62, z
// = 45, so the unit is at z = 44.
TEST(MapConstruction, FirstStartBuilds400TilesAndOneHerbivoreOnTheOrigin) {
  GameWorld w({}, {{"MapRemake - 1", mapTable("21", {{{4, 5}, "92"}})}});
  w.start();
  for (const auto& h : w.manager->SlotHexList) EXPECT_EQ(h->int段階, 0);
  ASSERT_EQ(w.allUnits().size(), 1u);
  Unit* first = w.allUnits()[0];
  EXPECT_EQ(first->kind(), "草食動物");
  EXPECT_EQ(w.manager->slotUnit選択.get(), first);
  Hex* origin = w.tile(4, 5);
  EXPECT_EQ(w.manager->slotHex発祥.get(), origin);
  const glm::vec3 p = first->gameObject().position();
  EXPECT_FLOAT_EQ(p.x, origin->gameObject().position().x);
  EXPECT_FLOAT_EQ(p.z, origin->gameObject().position().z - 1.0f);
}

// With no code 92 anywhere there is no origin to start on, yet start() must still leave a selected
// unit and a running game.
TEST(MapConstruction, AnEmptyMapTableStillGivesAGameToPlay) {
  GameWorld w({}, {{"MapRemake - 1", ""}});
  w.start();
  EXPECT_EQ(w.manager->SlotHexList.size(), 400u);
  EXPECT_EQ(w.warningsMentioning("MapRemake - 1"), 1u);  // the missing cells, named once
  EXPECT_GE(w.warningsMentioning("origin"), 1u);
  ASSERT_TRUE(w.manager->slotUnit選択);  // a unit to steer all the same
  EXPECT_TRUE(w.manager->boolゲーム開始);
}

TEST(MapConstruction, TheShippedMapHasOneOriginAndASacredPlace) {
  GameWorld w;
  w.start();
  ASSERT_EQ(w.manager->SlotHexList.size(), 400u);
  int origins = 0, sacred = 0;
  for (const auto& h : w.manager->SlotHexList) {
    origins += h->stringMapNum == "92";
    sacred += h->stringMapNum == "91";
    bool known = false;
    // Each code must be one the vocabulary lists; an unknown one would have no row in the stage
    // table.
    for (const char* code : vocab::kTerrainCodes) known = known || h->stringMapNum == code;
    EXPECT_TRUE(known) << h->gameObject().name << " holds " << h->stringMapNum;
  }
  EXPECT_EQ(origins, 1);
  EXPECT_EQ(sacred, 1);
  EXPECT_EQ(w.warningsMentioning("MapRemake"), 0u);
}

}  // namespace
}  // namespace tavuli::test
