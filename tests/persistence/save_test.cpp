// The save writer: the seven keys, the working list order, the controlled unit last, and a
// round trip through a fresh start from the same store.
#include <gtest/gtest.h>

#include "support/world_fixture.h"
#include "world/gamestate/vocabulary.h"

namespace tavuli::test {
namespace {

const std::map<std::string, std::string> kTables = {
    {"MapRemake - 1", mapTable("21", {{{10, 10}, "92"}})}};

struct SaveTest : ::testing::Test {
  GameWorld w{{}, kTables};
  Log log;
  void SetUp() override { w.start(); }
  std::vector<std::string> strings(const char* key) {
    return PrefArrays::ReadStringArray(*w.prefs, log, key);
  }
  std::vector<int> ints(const char* key) { return PrefArrays::ReadIntArray(*w.prefs, log, key); }
  Unit* place(const std::string& what, int c, int r) {
    return w.map->Unit配置(what, Ref<Hex>(w.tile(c, r))).get();
  }
};

TEST_F(SaveTest, WritesTheSevenKeys) {
  w.manager->intMission草３ = 1;
  w.manager->intMission肉食動物 = 1;
  w.tile(0, 1)->int段階 = 2;
  w.save->save();
  EXPECT_EQ(w.prefs->GetString("STRING実績"), "100000000000000000010");
  const auto stages = ints("SAVEHEXLISTint段階");
  ASSERT_EQ(stages.size(), 400u);
  EXPECT_EQ(stages[1], 2);
  EXPECT_EQ(strings("SAVEUNITNAMELIST"), (std::vector<std::string>{"草食動物"}));
  EXPECT_EQ(w.prefs->GetInt("intUnit選択Num", -1), 0);  // the only unit is the controlled one
  EXPECT_EQ(strings("SAVEUNIT変化LIST"), (std::vector<std::string>{"00"}));
  EXPECT_EQ(w.events.back(), "save");
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(SaveTest, UnitsInRegistryOrderWithTheControlledOneLast) {
  Unit* h1 = w.basedUnit("人類", w.tile(2, 1), vocab::kHumanこん棒);  // base 3,2
  Unit* cloud = place("天候", 4, 4);                                  // no base: 0, 0
  Unit* m = w.basedUnit("マンモス1", w.tile(6, 7));
  Unit* c = w.basedUnit("肉食動物", w.tile(19, 19));
  Unit* herbivore = w.manager->slotUnit選択.get();
  w.basedUnit("草食動物", w.tile(0, 0));
  // the controlled unit stands between tiles
  w.manager->slotUnit選択 = Ref<Unit>(h1);
  h1->gameObject().setPosition({-20.5f, 0.0f, 12.5f});
  w.save->save();
  (void)herbivore, (void)cloud, (void)m, (void)c;
  EXPECT_EQ(
      strings("SAVEUNITNAMELIST"),
      (std::vector<std::string>{"草食動物", "草食動物", "肉食動物", "マンモス", "天候", "人類"}));
  EXPECT_EQ(ints("SAVEUNITXLIST"), (std::vector<int>{0, 1, 20, 7, 0, -20}));
  EXPECT_EQ(ints("SAVEUNITZLIST"), (std::vector<int>{0, 1, 20, 8, 0, 12}));
  EXPECT_EQ(strings("SAVEUNIT変化LIST"),
            (std::vector<std::string>{"00", "00", "00", "01", "00", "20"}));
  EXPECT_EQ(w.prefs->GetInt("intUnit選択Num", -1), 5);
  // the working arrays keep what was stored
  EXPECT_EQ(w.save->SAVEUNITXLIST, ints("SAVEUNITXLIST"));
}

TEST_F(SaveTest, AControlledCoordinateThatRoundsToZeroIsStoredBesideIt) {
  // 0 reads as "no unit": such a coordinate is stored one step to the side the unit lies on.
  struct Case {
    float x, z;
    int X, Z;
  };
  const Case cases[] = {
      {-0.13f, 21.0f, -1, 21}, {0.3f, 21.0f, 1, 21},     {0.0f, 21.0f, -1, 21},
      {-40.0f, 0.4f, -40, 1},  {-40.0f, -0.2f, -40, -1}, {-40.0f, -0.0f, -40, 1},
      {-0.5f, 0.5f, -1, 1},    {-20.5f, 12.5f, -20, 12},
  };
  Unit* u = w.manager->slotUnit選択.get();
  for (const Case& c : cases) {
    u->gameObject().setPosition({c.x, 0.0f, c.z});
    w.save->save();
    EXPECT_EQ(ints("SAVEUNITXLIST").back(), c.X) << c.x;
    EXPECT_EQ(ints("SAVEUNITZLIST").back(), c.Z) << c.z;
  }
}

TEST_F(SaveTest, ACloudPastTheEastEdgeComesBackUnderControl) {
  Unit* cloud = place("天候", 19, 13);  // the east-edge tile 20,14 at x = -2
  w.manager->slotUnit選択 = Ref<Unit>(cloud);
  cloud->gameObject().setPosition({-0.13f, 0.0f, 21.0f});
  w.save->save();
  GameWorld again(w.prefs->values(), kTables);
  again.start();
  ASSERT_TRUE(again.manager->slotUnit選択);
  EXPECT_EQ(again.manager->slotUnit選択->kind(), "天候");
  EXPECT_FLOAT_EQ(again.manager->slotUnit選択->gameObject().position().x, -1.0f);
  EXPECT_EQ(again.manager->slotUnitList天候.size(), 1u);
  EXPECT_TRUE(again.manager->slotUnitList草食動物.empty()) << "no herbivore started in its place";
}

TEST_F(SaveTest, DestroyedAndDeadUnitsAreNotSaved) {
  Unit* c = w.basedUnit("肉食動物", w.tile(3, 3));
  Unit* gone = w.basedUnit("天候", w.tile(4, 4));
  c->bool死亡 = true;  // lying dead, still in its registry
  w.scene.destroy(gone->gameObject().ref());
  w.save->save();
  EXPECT_EQ(strings("SAVEUNITNAMELIST"), (std::vector<std::string>{"草食動物"}));
}

TEST_F(SaveTest, WithoutAControlledUnitNoEntryIsTakenForIt) {
  w.basedUnit("人類", w.tile(2, 1));
  w.save->save();  // the herbivore is controlled: index 1
  EXPECT_EQ(w.prefs->GetInt("intUnit選択Num", -9), 1);
  w.scene.destroy(w.manager->slotUnit選択.object());
  w.save->save();
  EXPECT_EQ(strings("SAVEUNITNAMELIST"), (std::vector<std::string>{"人類"}));
  EXPECT_EQ(w.prefs->GetInt("intUnit選択Num", -9), -1);
  GameWorld again(w.prefs->values(), kTables);
  again.start();
  // the human comes back on its base; a herbivore starts on the origin as the controlled unit
  ASSERT_EQ(again.manager->slotUnitList人類.size(), 1u);
  EXPECT_FLOAT_EQ(again.manager->slotUnitList人類[0]->gameObject().position().z, 57.0f);
  ASSERT_TRUE(again.manager->slotUnit選択);
  EXPECT_EQ(again.manager->slotUnit選択->kind(), "草食動物");
}

TEST_F(SaveTest, RoundTripThroughAFreshStart) {
  w.manager->intMission草３ = 1;
  w.manager->intMission林３ = 1;
  w.manager->intMission岬 = 1;
  Hex* grass = w.tile(3, 3);
  grass->int段階 = 2;
  grass->Setビジュアル();
  Unit* human = w.basedUnit("人類2", w.tile(2, 1), vocab::kHuman槍);
  Unit* cloud = place("天候", 7, 7);
  cloud->int一時変化 = vocab::kWeather寒波;
  cloud->Setビジュアル();
  w.manager->slotUnit選択 = Ref<Unit>(cloud);
  cloud->gameObject().setPosition({-41.4f, 0.0f, 29.6f});
  w.save->save();
  (void)human;

  GameWorld again(w.prefs->values(), kTables);
  again.start();
  for (size_t k = 0; k < kMissions.size(); ++k)
    EXPECT_EQ(again.manager->mission(k), w.manager->mission(k)) << kMissions[k].word;
  EXPECT_EQ(again.tile(3, 3)->int段階, 2);
  EXPECT_EQ(again.tile(3, 3)->SlotTransform追加OBJ->name, "Obj_草(Clone)");
  // the herbivore had no base: not recreated; the human stands on its base tile; the cloud is back
  EXPECT_TRUE(again.manager->slotUnitList草食動物.empty());
  ASSERT_EQ(again.manager->slotUnitList人類.size(), 1u);
  const Unit& h = *again.manager->slotUnitList人類[0];
  EXPECT_EQ(h.int一時変化, vocab::kHuman槍);
  EXPECT_EQ(h.int外見, 2);
  EXPECT_FLOAT_EQ(h.gameObject().position().x, again.tile(2, 1)->gameObject().position().x);
  ASSERT_TRUE(again.manager->slotUnit選択);
  EXPECT_EQ(again.manager->slotUnit選択->kind(), "天候");
  EXPECT_EQ(again.manager->slotUnit選択->int一時変化, vocab::kWeather寒波);
  EXPECT_FLOAT_EQ(again.manager->slotUnit選択->gameObject().position().x, -41.0f);
  EXPECT_FLOAT_EQ(again.manager->slotUnit選択->gameObject().position().z, 30.0f);
  // and saving again from the restored game stores the same missions and stages
  again.save->save();
  EXPECT_EQ(again.prefs->GetString("STRING実績"), w.prefs->GetString("STRING実績"));
  EXPECT_EQ(PrefArrays::ReadIntArray(*again.prefs, log, "SAVEHEXLISTint段階"),
            ints("SAVEHEXLISTint段階"));
}

}  // namespace
}  // namespace tavuli::test
