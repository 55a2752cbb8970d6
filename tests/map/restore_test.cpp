// Restore of a saved game while the map is built, and its mends for damaged values.
#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "game/looks/audio.h"
#include "support/hand_world.h"
#include "support/world_fixture.h"
#include "world/gamestate/vocabulary.h"

namespace tavuli::test {
namespace {

const std::map<std::string, std::string> kTables = {
    {"MapRemake - 1", mapTable("21", {{{10, 10}, "92"}})}};

// The index is column times 20 plus row, so 1 is tile 0,1 and 399 is tile 19,19. Indices in set
// must lie below n, as nothing here checks them.
std::vector<int> stagesWith(std::initializer_list<std::pair<int, int>> set, size_t n = 400) {
  std::vector<int> s(n, 0);
  for (auto [k, v] : set) s[size_t(k)] = v;
  return s;
}

TEST(Restore, StagesAndUnitsComeBack) {
  StoredValues st;
  st.game(stagesWith({{1, 2}, {399, 4}}),
          {{"人類", 3, 2, "71"},          // on tile 3,2
           {"草食動物", 0, 5, "00"},      // X 0: not recreated
           {"天候", 4, 0, "10"},          // Z 0: not recreated
           {"ドラゴン", 5, 5, "00"},      // not a kind
           {"マンモス", -41, 30, "12"}},  // the controlled one, at its world position
          4);
  GameWorld w(st.values(), kTables);
  w.start();
  EXPECT_EQ(w.tile(0, 1)->int段階, 2);
  EXPECT_EQ(w.tile(0, 1)->ThisRenderer->material, w.map->MaterialGreen);  // grass look
  EXPECT_EQ(w.tile(19, 19)->int段階, 4);
  ASSERT_EQ(w.manager->slotUnitList人類.size(), 1u);
  ASSERT_EQ(w.manager->slotUnitListマンモス.size(), 1u);
  EXPECT_TRUE(w.manager->slotUnitList草食動物.empty());  // and no starting herbivore
  EXPECT_TRUE(w.manager->slotUnitList天候.empty());

  Unit& human = *w.manager->slotUnitList人類[0];
  EXPECT_EQ(human.kind(), "人類");
  EXPECT_EQ(human.int一時変化, 7);
  EXPECT_EQ(human.int外見, 1);
  const glm::vec3 hp = human.gameObject().position();
  EXPECT_FLOAT_EQ(hp.x, -70.0f);
  EXPECT_FLOAT_EQ(hp.y, 0.0f);
  EXPECT_FLOAT_EQ(hp.z, 57.0f);
  // based on its tile at once, with its sign, as its first contact would have done
  EXPECT_EQ(human.SlotHex拠点.get(), w.tile(2, 1));
  EXPECT_EQ(human.SlotHexEnter.get(), w.tile(2, 1));
  EXPECT_EQ(w.tile(2, 1)->SlotUnit拠点済.get(), &human);
  EXPECT_TRUE(handworld::baseSignOn(*w.manager, *w.tile(2, 1)));

  Unit& mammoth = *w.manager->slotUnitListマンモス[0];
  EXPECT_EQ(w.manager->slotUnit選択.get(), &mammoth);
  EXPECT_EQ(mammoth.int一時変化, 1);
  EXPECT_EQ(mammoth.int外見, 2);
  EXPECT_TRUE(w.manager->bool神聖なマンモス);
  EXPECT_FLOAT_EQ(mammoth.gameObject().position().x, -41.0f);
  EXPECT_FLOAT_EQ(mammoth.gameObject().position().z, 30.0f);
  EXPECT_EQ(mammoth.SlotHexEnter.get(), w.tile(10, 10));  // it stands on 11,11, nearest (-41, 30)
  EXPECT_EQ(w.camera->Transform追跡対象, mammoth.ThisTransform);
  EXPECT_FLOAT_EQ(w.camera->ThisTransform->position().x, -41.0f);
  EXPECT_TRUE(w.sound->plays.empty());
  EXPECT_EQ(w.count("Sign出現(Clone)"), 0u);
}

TEST(Restore, ASaveRightAfterLoadingKeepsEveryUnit) {
  // Quitting (or a hidden tab) at once after start-up saves before any physics step has run.
  StoredValues st;
  st.game(stagesWith({}), {{"人類", 3, 2, "20"}, {"草食動物", 7, 9, "10"}, {"天候", -41, 30, "30"}},
          2);
  GameWorld w(st.values(), kTables);
  w.start();
  ASSERT_EQ(w.engine.clock.physicsSteps(), 0);
  w.save->save();
  GameWorld again(w.prefs->values(), kTables);
  again.start();
  ASSERT_EQ(again.manager->slotUnitList人類.size(), 1u);
  ASSERT_EQ(again.manager->slotUnitList草食動物.size(), 1u);
  EXPECT_EQ(again.manager->slotUnitList人類[0]->SlotHex拠点.get(), again.tile(2, 1));
  EXPECT_EQ(again.manager->slotUnitList草食動物[0]->SlotHex拠点.get(), again.tile(6, 8));
  EXPECT_EQ(again.manager->slotUnitList人類[0]->int一時変化, 2);
  ASSERT_TRUE(again.manager->slotUnit選択);
  EXPECT_EQ(again.manager->slotUnit選択->kind(), "天候");
}

TEST(Restore, TheGroundUnderTheControlledUnitShowsAtOnceWithoutItsRule) {
  // The herbivore stands on the grass of 5,5 (centre -64, 48) carrying a seed.
  StoredValues st;
  st.game(stagesWith({{grid::creationIndex({4, 4}), 1}}), {{"草食動物", -64, 47, "10"}}, 0);
  GameWorld w(st.values(), kTables);
  w.start();
  const Audio* audio = w.find<Audio>("Audio");
  ASSERT_TRUE(audio && audio->ObjAudio緑地);
  EXPECT_TRUE(audio->ObjAudio緑地->activeSelf()) << "the ambient loop of grass plays";
  EXPECT_FALSE(audio->ObjAudio荒野->activeSelf());
  ASSERT_TRUE(w.map->SignEnterHex);
  EXPECT_TRUE(w.map->SignEnterHex->activeSelf()) << "the tile sign shows";
  EXPECT_FLOAT_EQ(w.map->SignEnterHex->position().x, -64.0f);
  EXPECT_FLOAT_EQ(w.map->SignEnterHex->position().z, 48.0f);
  // no rule ran: the seed is still carried, the grass stays, nothing was said
  for (int i = 0; i < 30; ++i) w.engine.frame(1.0 / 60.0);
  EXPECT_EQ(w.manager->slotUnit選択->int一時変化, 1);
  EXPECT_EQ(w.tile(4, 4)->int段階, 1);
  for (const std::string& e : w.events) EXPECT_NE(e.rfind("message", 0), 0u) << e;
}

TEST(Restore, TheControlledUnitsTileIsNotEnteredAgainOnLoad) {
  // A spear carrier saved standing on another human's base tile: were its first contact after the
  // load taken as a fresh entry, it would fight that human at once.
  StoredValues st;
  // Both records lead to one place: base 3,2 has its centre at x -70, z 57, where the controlled
  // unit stands.
  st.game(stagesWith({}), {{"人類", 3, 2, "00"}, {"人類", -70, 57, "70"}}, 1);
  GameWorld w(st.values(), kTables);
  w.start();
  // Half a second is about 25 physics steps, enough for the first human to take its base and for a
  // wrong entry to show.
  for (int i = 0; i < 30; ++i) w.engine.frame(1.0 / 60.0);
  ASSERT_EQ(w.manager->slotUnitList人類.size(), 2u);
  EXPECT_FALSE(w.manager->slotUnitList人類[0]->bool死亡);
  EXPECT_EQ(w.manager->slotUnitList人類[0]->SlotHex拠点.get(), w.tile(2, 1));
  EXPECT_EQ(w.manager->slotUnit選択.get(), w.manager->slotUnitList人類[1].get());
  EXPECT_EQ(w.manager->slotUnitList人類[1]->int一時変化, 7);
}

TEST(Restore, StageArraysOfTheWrongLengthAreNotReadPastTheirEnd) {
  // Three values cover tiles 0,0 to 0,2 and leave the others at stage 0, while 401 is one more
  // than there are tiles. Either way the usable part is kept and one warning is logged.
  for (size_t n : {3u, 401u}) {
    StoredValues st;
    st.game(stagesWith({{0, 1}, {2, 2}}, n), {{"草食動物", -40, 30, "00"}}, 0);
    GameWorld w(st.values(), kTables);
    w.start();
    EXPECT_EQ(w.tile(0, 0)->int段階, 1) << n;
    EXPECT_EQ(w.tile(0, 2)->int段階, 2) << n;
    EXPECT_EQ(w.tile(0, 3)->int段階, 0) << n;
    EXPECT_EQ(w.tile(19, 19)->int段階, 0) << n;
    EXPECT_EQ(w.warningsMentioning("SAVEHEXLISTint段階"), 1u) << n;
  }
}

TEST(Restore, UnequalUnitArraysRestoreOnlyWholeRecords) {
  StoredValues st;
  st.game(stagesWith({}), {{"人類", 3, 2, "00"}, {"草食動物", -40, 30, "00"}}, 1);
  // This must follow game, whose Z array it replaces. One Z against two names leaves one whole
  // record, so the controlled index 1 points past the end.
  st.ints(save_keys::kUnitZ, {2});  // one Z fewer than the other arrays
  GameWorld w(st.values(), kTables);
  w.start();
  EXPECT_EQ(w.manager->slotUnitList人類.size(), 1u);
  EXPECT_GE(w.warningsMentioning("differ in length"), 1u);
  // the controlled record was the one cut off: a herbivore starts on the origin instead
  ASSERT_TRUE(w.manager->slotUnit選択);
  EXPECT_EQ(w.manager->slotUnit選択->kind(), "草食動物");
  EXPECT_FLOAT_EQ(w.manager->slotUnit選択->gameObject().position().x,
                  w.manager->slotHex発祥->gameObject().position().x);
}

// State and grade are read by position and independently: "x1" loses the state but keeps grade 1,
// and in "203" the third character is ignored.
TEST(Restore, DamagedChangeStringsReadBadDigitsAsZero) {
  struct Case {
    const char* change;
    int state, grade;
  } cases[] = {{"71", 7, 1}, {"7", 7, 0}, {"", 0, 0}, {"x1", 0, 1}, {"2?", 2, 0}, {"203", 2, 0}};
  for (const auto& c : cases) {
    StoredValues st;
    st.game(stagesWith({}), {{"人類", -40, 30, c.change}}, 0);
    GameWorld w(st.values(), kTables);
    w.start();
    ASSERT_EQ(w.manager->slotUnitList人類.size(), 1u) << c.change;
    EXPECT_EQ(w.manager->slotUnitList人類[0]->int一時変化, c.state) << c.change;
    EXPECT_EQ(w.manager->slotUnitList人類[0]->int外見, c.grade) << c.change;
  }
}

TEST(Restore, NoControlledUnitBackMeansAHerbivoreOnTheOriginKeepingProgress) {
  struct Case {
    const char* what;
    std::function<void(StoredValues&)> make;
  } cases[] = {
      {"controlled at X 0",
       [](StoredValues& st) {
         st.game(stagesWith({{5, 3}}), {{"人類", 3, 2, "00"}, {"天候", 0, 30, "00"}}, 1);
       }},
      {"all unit arrays damaged",
       [](StoredValues& st) {
         st.game(stagesWith({{5, 3}}), {}, 0);
         for (const char* k : {save_keys::kUnitNames, save_keys::kUnitX, save_keys::kUnitZ,
                               save_keys::kUnitChanges})
           st.text(k, "###");
       }},
      {"stages but no unit keys",
       [](StoredValues& st) {
         st.ints(save_keys::kStages, stagesWith({{5, 3}}));
       }},
  };
  for (const auto& c : cases) {
    StoredValues st;
    c.make(st);
    st.text(save_keys::kMissions, "1101");
    GameWorld w(st.values(), kTables);
    w.start();
    ASSERT_TRUE(w.manager->slotUnit選択) << c.what;
    EXPECT_EQ(w.manager->slotUnit選択->kind(), "草食動物") << c.what;
    EXPECT_EQ(w.manager->slotUnitList草食動物.size(), 1u) << c.what;
    EXPECT_EQ(w.tile(0, 5)->int段階, 3) << c.what;
    EXPECT_EQ(w.manager->intMission草３, 1) << c.what;
    EXPECT_EQ(w.manager->intMissionこん棒, 1) << c.what;
    EXPECT_EQ(w.camera->Transform追跡対象, w.manager->slotUnit選択->ThisTransform) << c.what;
  }
}

TEST(Restore, AControlledUnitBackWithoutStagesStaysUnderControl) {
  StoredValues st;
  st.game(stagesWith({}), {{"人類", 3, 2, "00"}, {"天候", -40, 30, "00"}}, 1)
      .without(save_keys::kStages);
  GameWorld w(st.values(), kTables);
  w.start();
  ASSERT_TRUE(w.manager->slotUnit選択);
  EXPECT_EQ(w.manager->slotUnit選択->kind(), "天候");
  EXPECT_TRUE(w.manager->slotUnitList草食動物.empty()) << "no herbivore takes over";
  EXPECT_EQ(w.manager->slotUnitList人類.size(), 1u);
}

bool told(const GameWorld& w, const std::string& line) {
  return std::find(w.events.begin(), w.events.end(), line) != w.events.end();
}

// The save writes the controlled unit last: without a sound index that is the one taken, and the
// units before it stay on their tiles. (Taking unit 0 put a based herbivore at the world position
// (4, 15), off the tiles, and dropped the real controlled unit.)
TEST(Restore, WithoutASoundIndexTheLastSavedUnitIsControlled) {
  struct Case {
    const char* what;
    std::function<void(StoredValues&)> index;
  } cases[] = {
      {"missing", [](StoredValues& st) { st.without(save_keys::kSelected); }},
      {"not a number", [](StoredValues& st) { st.text(save_keys::kSelected, "x"); }},
      {"past the end", [](StoredValues& st) { st.number(save_keys::kSelected, 9); }},
      {"on a based unit", [](StoredValues& st) { st.number(save_keys::kSelected, 0); }},
  };
  for (const Case& c : cases) {
    StoredValues st;
    st.game(stagesWith({}),
            {{"草食動物", 4, 15, "00"}, {"人類", 3, 2, "00"}, {"天候", -41, 30, "10"}}, 2);
    c.index(st);
    GameWorld w(st.values(), kTables);
    w.start();
    ASSERT_TRUE(w.manager->slotUnit選択) << c.what;
    Unit& cloud = *w.manager->slotUnit選択;
    EXPECT_EQ(cloud.kind(), "天候") << c.what;
    EXPECT_FLOAT_EQ(cloud.gameObject().position().x, -41.0f) << c.what;
    EXPECT_FLOAT_EQ(cloud.gameObject().position().z, 30.0f) << c.what;
    ASSERT_EQ(w.manager->slotUnitList草食動物.size(), 1u) << c.what;
    EXPECT_EQ(w.manager->slotUnitList草食動物[0]->SlotHex拠点.get(), w.tile(3, 14)) << c.what;
    EXPECT_EQ(w.manager->slotUnitList人類[0]->SlotHex拠点.get(), w.tile(2, 1)) << c.what;
    EXPECT_EQ(w.warningsMentioning("intUnit選択Num"), 1u) << c.what;
  }
  // -1 is the save's own word for "no unit was under control": nothing is taken for it.
  StoredValues st;
  st.game(stagesWith({}), {{"草食動物", 4, 15, "00"}}, -1);
  GameWorld w(st.values(), kTables);
  w.start();
  ASSERT_EQ(w.manager->slotUnitList草食動物.size(), 2u);
  EXPECT_EQ(w.manager->slotUnitList草食動物[0]->SlotHex拠点.get(), w.tile(3, 14));
  EXPECT_EQ(w.warningsMentioning("intUnit選択Num"), 0u);
}

TEST(Restore, AControlledUnitFarOffTheMapComesBackOnTheOrigin) {
  struct Case {
    int x, z;
    bool far;
  } cases[] = {{-41, 30, false},
               {4, 15, false},
               {-200, 200, false},
               {-201, 30, true},
               {-41, 201, true},
               {5000, 5000, true},
               {2147483647, -2147483647 - 1, true}};
  for (const Case& c : cases) {
    const std::string what = std::to_string(c.x) + "," + std::to_string(c.z);
    StoredValues st;
    st.game(stagesWith({}), {{"人類", 3, 2, "00"}, {"天候", c.x, c.z, "00"}}, 1);
    GameWorld w(st.values(), kTables);
    w.start();
    ASSERT_TRUE(w.manager->slotUnit選択) << what;
    const glm::vec3 p = w.manager->slotUnit選択->gameObject().position();
    const glm::vec3 origin = w.tile(10, 10)->gameObject().position();
    EXPECT_FLOAT_EQ(p.x, c.far ? origin.x : float(c.x)) << what;
    EXPECT_FLOAT_EQ(p.z, c.far ? origin.z : float(c.z)) << what;
    EXPECT_EQ(w.warningsMentioning("far off the map"), c.far ? 1u : 0u) << what;
    if (c.far) {
      EXPECT_EQ(w.manager->slotUnit選択->SlotHexEnter.get(), w.tile(10, 10)) << what;
    }
    EXPECT_EQ(w.camera->Transform追跡対象, w.manager->slotUnit選択->ThisTransform) << what;
  }
}

// A value that does not decode would come back as less than was saved (12 units as none, 400
// stages as 0): the save is damaged, and the player is told as for a damaged file.
TEST(Restore, DamageInsideAValueIsToldAsADamagedSave) {
  struct Case {
    const char* what;
    std::function<void(StoredValues&)> spoil;
    bool damaged;
  } cases[] = {
      {"sound", [](StoredValues&) {}, false},
      {"bad Base64 character in X",
       [](StoredValues& st) {
         std::string x = st.store.GetString(save_keys::kUnitX);
         x[2] = '*';
         st.text(save_keys::kUnitX, x);
       },
       true},
      {"bad Base64 character in the stages",
       [](StoredValues& st) {
         std::string v = st.store.GetString(save_keys::kStages);
         v[40] = '!';
         st.text(save_keys::kStages, v);
       },
       true},
      {"names stored as integers",
       [](StoredValues& st) {
         st.ints(save_keys::kUnitNames, {1, 2});
       },
       true},
      {"Z stored as strings",
       [](StoredValues& st) {
         st.strings(save_keys::kUnitZ, {"2", "30"});
       },
       true},
      {"one Z fewer", [](StoredValues& st) { st.ints(save_keys::kUnitZ, {2}); }, true},
      {"stages cut short",
       [](StoredValues& st) {
         st.ints(save_keys::kStages, {1, 2, 3});
       },
       true},
      {"a change string without digits",
       [](StoredValues& st) {
         st.strings(save_keys::kUnitChanges, {"00", "x"});
       },
       true},
  };
  for (const Case& c : cases) {
    StoredValues st;
    st.game(stagesWith({{1, 2}}), {{"人類", 3, 2, "00"}, {"草食動物", -40, 30, "00"}}, 1);
    c.spoil(st);
    GameWorld w(st.values(), kTables);
    w.start();
    EXPECT_EQ(told(w, "notice save-damaged"), c.damaged) << c.what;
  }
}

// A cloud based on a passable glacier while cold land exists: the final strait check runs before
// the restored units take their bases, so the glacier comes back passable (based, it would rise
// into a wall under the cloud).
TEST(Restore, UnitsTakeTheirBasesAfterTheStraitsAreSettled) {
  const std::map<std::string, std::string> tables = {
      {"MapRemake - 1", mapTable("21", {{{10, 10}, "92"}, {{3, 3}, "60"}, {{6, 6}, "71"}})}};
  StoredValues st;
  st.game(stagesWith({{grid::creationIndex({3, 3}), 1}, {grid::creationIndex({6, 6}), 1}}),
          {{"天候", 7, 7, "00"}, {"草食動物", -40, 30, "00"}}, 1);
  GameWorld w(st.values(), tables);
  w.start();
  ASSERT_FALSE(w.manager->slotHexList寒冷地.empty());
  ASSERT_EQ(w.manager->slotUnitList天候.size(), 1u);
  Hex* glacier = w.tile(6, 6);
  EXPECT_EQ(w.manager->slotUnitList天候[0]->SlotHex拠点.get(), glacier);
  EXPECT_EQ(glacier->SlotUnit拠点済.get(), w.manager->slotUnitList天候[0].get());
  EXPECT_EQ(glacier->int段階, 1);
  EXPECT_NE(glacier->gameObject().layer, vocab::kClassImpassable) << "a glacier wall";
  // and so it stays through a save and a second restart
  w.save->save();
  GameWorld again(w.prefs->values(), tables);
  again.start();
  EXPECT_EQ(again.tile(6, 6)->int段階, 1);
  EXPECT_NE(again.tile(6, 6)->gameObject().layer, vocab::kClassImpassable);
}

// Restoring a damaged save, playing a second and saving, then doing the same from that save must
// give the same world: what the first restore makes of the damage is what the game keeps.
TEST(Restore, ADamagedSaveSettlesAtItsFirstRestore) {
  // sea on 4,4, a mountain on 5,4, a strait on 6,4
  const std::map<std::string, std::string> tables = {
      {"MapRemake - 1",
       mapTable("21", {{{10, 10}, "92"}, {{3, 3}, "10"}, {{4, 3}, "80"}, {{5, 3}, "70"}})}};
  using U = StoredValues::UnitRecord;
  struct Case {
    const char* what;
    std::vector<U> units;
    int selected;
    std::vector<int> stages = stagesWith({});
    const char* missions = "1";
    bool stagesLost = false;
  } cases[] = {
      {"index past the end", {{"人類", 3, 2, "00"}}, 7},
      {"negative index", {{"人類", 3, 2, "00"}}, -3},
      {"index on a tile record", {{"人類", 3, 2, "00"}, {"天候", 5, 5, "00"}}, 0},
      {"index on a skipped record", {{"人類", 3, 2, "00"}, {"天候", 0, 5, "00"}}, 1},
      {"huge coordinates", {{"天候", 2147483647, -2147483647 - 1, "10"}}, 0},
      {"coordinates past float precision", {{"天候", 16777217, 16777219, "10"}}, 0},
      {"two units on one tile",
       {{"人類", 3, 2, "00"}, {"マンモス", 3, 2, "00"}, {"草食動物", -40, 30, "00"}},
       2},
      {"units on sea, mountain and strait",
       {{"人類", 4, 4, "00"},
        {"マンモス", 5, 4, "00"},
        {"草食動物", 6, 4, "00"},
        {"天候", -40, 30, "00"}},
       3},
      {"unknown kind under control", {{"人類", 3, 2, "00"}, {"竜", -40, 30, "00"}}, 1},
      {"digits out of play",
       {{"人類", 3, 2, "99"}, {"マンモス", 7, 7, "97"}, {"草食動物", -40, 30, "88"}},
       2,
       stagesWith({{5, 99}, {6, -4}})},
      {"controlled between tiles", {{"人類", 3, 2, "00"}, {"草食動物", -69, 56, "00"}}, 1},
      {"short stages", {{"草食動物", -40, 30, "00"}}, 0, stagesWith({{1, 3}}, 5)},
      {"mission digits", {{"草食動物", -40, 30, "00"}}, 0, stagesWith({}), "19x"},
      {"units but no stages",
       {{"人類", 3, 2, "00"}, {"天候", -40, 30, "00"}},
       1,
       stagesWith({}),
       "1",
       true},
  };
  auto playAndSave = [&](const std::map<std::string, PrefValue>& stored) {
    GameWorld w(stored, tables);
    w.start();
    for (int i = 0; i < 60; ++i) w.engine.frame(1.0 / 60.0);
    w.save->save();
    return w.prefs->values();
  };
  for (const Case& c : cases) {
    StoredValues st;
    st.game(c.stages, c.units, c.selected).text(save_keys::kMissions, c.missions);
    if (c.stagesLost) st.without(save_keys::kStages);
    const auto first = playAndSave(st.values());
    EXPECT_EQ(playAndSave(first), first) << c.what;
  }
}

}  // namespace
}  // namespace tavuli::test
