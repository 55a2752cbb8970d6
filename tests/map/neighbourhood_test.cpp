// Neighbourhood queries and the strait check.
#include <algorithm>

#include <gtest/gtest.h>

#include "support/world_fixture.h"
#include "world/gamestate/vocabulary.h"

namespace tavuli::test {
namespace {

// Checks which neighbours Check周囲() returns for a query name, and how straits and glaciers follow
// the cold land. A query either looks for a kind of based unit or, when it ends in 逃避, for tiles
// where that animal or human could flee. The results are compared by tile name in the order
// returned, so creation order counts as well. The strait tests only change one cold tile and read
// the outcome, since refreshing its look is enough to set off the strait check.
std::vector<std::string> names(const std::vector<Ref<Hex>>& list) {
  std::vector<std::string> out;
  for (const auto& h : list) out.push_back(h->gameObject().name);
  return out;
}

struct NeighbourTest : ::testing::Test {
  GameWorld w{{}, {{"MapRemake - 1", mapTable("21", {{{18, 18}, "92"}})}}};
  void SetUp() override { w.start(); }
  Hex& look(Hex& h, const std::string& code, int stage) {
    h.stringMapNum = code;
    h.int段階 = stage;
    h.Setビジュアル();
    return h;
  }
};

// The escape query serves as a plain neighbour list here: the tiles around are free green land,
// which is a refuge for 人類0, so none is filtered out. Tiles on the rim simply have fewer: {0, 0}
// has two.
TEST_F(NeighbourTest, NeighboursAreTheAdjacentTilesInCreationOrder) {
  struct Case {
    int c, r;
    std::vector<std::string> expected;
  } cases[] = {
      {5,
       6,
       {"5,6", "5,7", "5,8", "6,6", "6,8", "7,7"}},  // even row: columns c-1 and c above and below
      {5, 5, {"5,6", "6,5", "6,7", "7,5", "7,6", "7,7"}},  // odd row: columns c and c+1
      {0, 0, {"1,2", "2,1"}},
      {19, 0, {"19,1", "19,2", "20,2"}},
      {0, 19, {"1,19", "2,19", "2,20"}},
      {0, 10, {"1,10", "1,12", "2,11"}},
  };
  for (const auto& c : cases) {
    Hex& h = *w.tile(c.c, c.r);
    std::vector<std::string> got = names(h.Check周囲("人類0逃避"));
    EXPECT_EQ(got, c.expected) << h.gameObject().name;
  }
}

// The two tiles end up a full unit apart in height, 0.5 against -0.5, and must still count as
// adjacent.
TEST_F(NeighbourTest, HeightsDoNotChangeAdjacency) {
  look(*w.tile(5, 7), "40", 0);  // raised to 0.5
  look(*w.tile(5, 6), "10", 0);  // lowered to -0.5
  // No mammoth is based yet, so the query is empty; the same query finds "6,8" once one is.
  EXPECT_EQ(w.tile(5, 6)->Check周囲("マンモス").size(), 0u);
  // jungle is Impassable and sea is sea: both are neighbours, neither a refuge
  Ref<Unit> m = w.map->Unit配置("マンモス", Ref<Hex>(w.tile(5, 7)));
  w.tile(5, 7)->SlotUnit拠点済 = m;
  EXPECT_EQ(names(w.tile(5, 6)->Check周囲("マンモス")), (std::vector<std::string>{"6,8"}));
}

// A query without a grade takes every grade: 人類槍 finds both spears, 人類3槍 only the one whose int外見
// is 3. マンモス likewise finds a unit placed as マンモス1.
TEST_F(NeighbourTest, QueryNamesMatchTheBasedUnit) {
  Hex& centre = *w.tile(5, 6);
  w.basedUnit("人類2", w.tile(4, 5), vocab::kHuman槍);            // 5,6: spear, grade 2
  w.basedUnit("人類", w.tile(4, 7), vocab::kHuman斧);             // 5,8: axe
  Unit* u3 = w.basedUnit("人類", w.tile(5, 5), vocab::kHuman槍);  // 6,6: spear, grade 3
  u3->int外見 = 3;
  w.basedUnit("マンモス1", w.tile(5, 7), 0);  // 6,8
  struct Case {
    const char* query;
    std::vector<std::string> expected;
  } cases[] = {
      {"マンモス", {"6,8"}}, {"人類斧", {"5,8"}}, {"人類槍", {"5,6", "6,6"}},
      {"人類3槍", {"6,6"}},  {"その他", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(names(centre.Check周囲(c.query)), c.expected) << c.query;
}

// Refuge depends on the fleeing kind and its grade. 人類1 goes by terrain class and 人類2 partly by
// code: "21" stage 3 and "20" stage 3 are both 焚き火, yet only the first shelters 人類2.
TEST_F(NeighbourTest, EscapeTables) {
  Hex& centre = *w.tile(5, 6);
  Hex& n = *w.tile(6, 6);  // 7,7
  struct Case {
    const char* code;
    int stage;
    const char* escape;
    bool refuge;
  } cases[] = {
      {"21", 0, "草食動物0逃避", true},  {"60", 0, "草食動物0逃避", false},
      {"60", 0, "草食動物1逃避", true},  {"60", 0, "肉食動物逃避", true},
      {"60", 0, "マンモス1逃避", true},  {"60", 0, "マンモス0逃避", false},
      {"20", 0, "人類0逃避", false},     {"20", 0, "人類1逃避", true},
      {"30", 1, "人類1逃避", true},      {"21", 5, "人類1逃避", false},  // a hut is "焚き火"
      {"21", 5, "人類2逃避", true},  // but green land by its code
      {"21", 3, "人類2逃避", true},      {"20", 3, "人類2逃避", false},
      {"30", 1, "人類2逃避", true},      {"92", 0, "人類2逃避", false},  // never the origin
      {"92", 0, "草食動物0逃避", false}, {"10", 0, "肉食動物逃避", false},
  };
  for (const auto& c : cases) {
    look(n, c.code, c.stage);
    auto got = names(centre.Check周囲(c.escape));
    // Looks for this one tile only, because the other five neighbours stay green land and may be
    // in the result too.
    const bool found = std::find(got.begin(), got.end(), "7,7") != got.end();
    EXPECT_EQ(found, c.refuge) << c.code << " stage " << c.stage << " for " << c.escape;
  }
  // a tile with a based unit is never a refuge
  look(n, "21", 0);
  // The tile is green land again, which 人類2 would accept, so the based unit alone is what rules it
  // out.
  w.basedUnit("草食動物", &n);
  auto got = names(centre.Check周囲("人類2逃避"));
  EXPECT_EQ(std::find(got.begin(), got.end(), "7,7"), got.end());
}

struct StraitTest : ::testing::Test {
  // two straits and two glaciers, one of each based; one cold tile to switch the climate
  GameWorld w{{},
              {{"MapRemake - 1", mapTable("21", {{{18, 18}, "92"},
                                                 {{2, 2}, "70"},
                                                 {{3, 2}, "70"},
                                                 {{2, 8}, "71"},
                                                 {{3, 8}, "71"},
                                                 {{10, 10}, "60"}})}}};
  Hex *strait, *basedStrait, *glacier, *basedGlacier, *cold;
  void SetUp() override {
    w.start();
    strait = w.tile(2, 2);
    basedStrait = w.tile(3, 2);
    glacier = w.tile(2, 8);
    basedGlacier = w.tile(3, 8);
    cold = w.tile(10, 10);
  }
  // Stage 1 puts the tile on the cold list and stage 0 takes it off. As it is the map's only "60"
  // tile, this switches the climate for all straits and glaciers.
  void setCold(int stage) {
    cold->int段階 = stage;
    cold->Setビジュアル();
  }
};

// A frozen strait has the class 寒冷地 but does not count as cold land itself; otherwise the first
// freeze would end the state that caused it.
TEST_F(StraitTest, WithoutColdLandStraitsFreezeAndGlaciersWall) {
  // the map starts with its "60" tile at stage 0: no cold land
  EXPECT_EQ(strait->int段階, 1);
  EXPECT_EQ(strait->terrainClass(), "寒冷地");
  EXPECT_EQ(strait->ThisRenderer->material, w.map->MaterialCold);
  EXPECT_FLOAT_EQ(strait->gameObject().position().y, 0.0f);
  EXPECT_EQ(glacier->int段階, 0);
  EXPECT_EQ(glacier->terrainClass(), "Impassable");
  EXPECT_FLOAT_EQ(glacier->gameObject().position().y, 0.5f);
}

// The units are based before the first switch, because the check treats occupied tiles
// differently. The based strait stays frozen through the thaw, so its unit is not left on open
// sea. The based glacier runs opposite to the free one: 0 while that is 1 after the thaw, then 1
// while that is 0 after the freeze.
TEST_F(StraitTest, FirstColdTileThawsAndTheLastOneFreezes) {
  w.basedUnit("人類", basedStrait);
  w.basedUnit("人類", basedGlacier);
  setCold(1);  // thaw
  EXPECT_EQ(strait->int段階, 0);
  EXPECT_EQ(strait->terrainClass(), "海");
  EXPECT_EQ(strait->ThisRenderer->material, w.map->MaterialBlue);
  EXPECT_FLOAT_EQ(strait->gameObject().position().y, -0.5f);
  EXPECT_EQ(basedStrait->int段階, 1);  // a based strait keeps its state
  EXPECT_EQ(basedStrait->terrainClass(), "寒冷地");
  EXPECT_EQ(glacier->int段階, 1);
  EXPECT_EQ(glacier->terrainClass(), "極寒地");
  EXPECT_EQ(basedGlacier->int段階, 0);
  EXPECT_EQ(basedGlacier->terrainClass(), "Impassable");

  // Removing the only cold tile empties the list again, and the free strait rises from -0.5 back
  // to 0.
  setCold(0);  // freeze again
  EXPECT_EQ(strait->int段階, 1);
  EXPECT_FLOAT_EQ(strait->gameObject().position().y, 0.0f);
  EXPECT_EQ(glacier->int段階, 0);
  EXPECT_EQ(basedGlacier->int段階, 1);
  EXPECT_EQ(basedGlacier->terrainClass(), "極寒地");
}

}  // namespace
}  // namespace tavuli::test
