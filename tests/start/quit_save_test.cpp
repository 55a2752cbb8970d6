// Quitting keeps what happened since the last unit switch: the desktop saves through this on a
// normal quit, and the next start finds the world as it was left.
#include "start/quit_save.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "backends/portable/temp_folder.h"
#include "start/game.h"
#include "start/script_runner.h"
#include "world/gamestate/manager.h"
#include "world/map/hex.h"
#include "world/units/unit.h"

namespace tavuli {
namespace {

namespace fs = std::filesystem;

class QuitSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(dir_.create("tavuli-quit-save", error)) << error;
  }

  // A game on the file store in the test's folder, as the desktop runs it.
  std::unique_ptr<Game> start() {
    GameOptions o;
    o.dataDir = dir_.path();
    o.resourcesDir = TAVULI_SOURCE_RESOURCES;
    o.onEvent = [this](const std::string& line) { events_.push_back(line); };
    std::string error;
    auto game = Game::start(std::move(o), error);
    EXPECT_TRUE(game) << error;
    return game;
  }
  void play(Game& game, const std::string& script) {
    std::istringstream in(script);
    std::ostringstream out;
    ScriptRunner runner(game, out);
    ASSERT_TRUE(runner.runAll(in)) << runner.error();
  }
  long saves() const { return std::count(events_.begin(), events_.end(), "save"); }
  static const Hex* tile(const Game& game, const std::string& name) {
    for (const Ref<Hex>& h : game.manager()->SlotHexList)
      if (h && h->gameObject().name == name) return h.get();
    return nullptr;
  }

  TempFolder dir_;
  std::vector<std::string> events_;
};

TEST_F(QuitSaveTest, GrassPlantedSinceTheLastSwitchIsThereAfterARestart) {
  glm::vec3 where;
  {
    auto game = start();
    ASSERT_TRUE(game);
    // The herbivore picks up a seed on the origin and plants it on 3,14: no switch, no save.
    play(*game, "wait 0.5\nwalk 3,14\n");
    ASSERT_EQ(tile(*game, "3,14")->int段階, 1);
    ASSERT_EQ(saves(), 0) << "the script was meant to change the world without a switch";
    where = game->manager()->slotUnit選択->gameObject().position();

    EXPECT_TRUE(saveOnQuit(*game));
    EXPECT_EQ(saves(), 1);
  }
  EXPECT_TRUE(fs::exists(dir_ / "prefs.json"));

  auto again = start();
  ASSERT_TRUE(again);
  EXPECT_EQ(tile(*again, "3,14")->int段階, 1);
  const Ref<Unit>& herbivore = again->manager()->slotUnit選択;
  ASSERT_TRUE(herbivore);
  EXPECT_EQ(herbivore->gameObject().name, "草食動物");
  EXPECT_EQ(again->manager()->slotUnitList草食動物.size(), 1u) << "no second starting herbivore";
  // The controlled unit comes back where it stood, to the whole unit the stored form keeps.
  EXPECT_NEAR(herbivore->gameObject().position().x, where.x, 0.5f);
  EXPECT_NEAR(herbivore->gameObject().position().z, where.z, 0.5f);
}

TEST_F(QuitSaveTest, AMissionEarnedRightAfterASwitchIsKept) {
  {
    auto game = start();
    ASSERT_TRUE(game);
    // The third grass calls up the cloud: the switch saves, then the mission is announced.
    play(*game,
         "wait 0.5\nwalk 3,14\nwalk 4,14\nwalk 4,15\nwalk 4,14\nwalk 4,15 3,16\n"
         "expect mission 草３\n");
    ASSERT_EQ(saves(), 1);
    EXPECT_TRUE(saveOnQuit(*game));
  }
  auto again = start();
  ASSERT_TRUE(again);
  const Manager& m = *again->manager();
  EXPECT_EQ(m.intMission草３, 1);
  ASSERT_TRUE(m.slotUnit選択);
  EXPECT_EQ(m.slotUnit選択->gameObject().name, "天候");
  EXPECT_EQ(m.slotUnitList草食動物.size(), 1u);
  EXPECT_EQ(m.slotUnitList天候.size(), 1u);
}

TEST_F(QuitSaveTest, AGameThatHasNotFinishedStartingSavesNothing) {
  auto game = start();
  ASSERT_TRUE(game);
  game->manager()->boolゲーム開始 = false;
  EXPECT_FALSE(saveOnQuit(*game));
  EXPECT_EQ(saves(), 0);
  game.reset();
  EXPECT_FALSE(fs::exists(dir_ / "prefs.json"));
}

}  // namespace
}  // namespace tavuli
