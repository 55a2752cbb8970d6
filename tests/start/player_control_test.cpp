// The player's control layer over the shipped game: the menu holds the unit, the menu key
// toggles it, a stick held through a change of control waits to be let go, and a tap on a tile
// walks there with a marker.
#include "start/player_control.h"

#include <cmath>

#include <gtest/gtest.h>

#include "game/ui/game_outside.h"
#include "game/ui/ui.h"
#include "start/game.h"
#include "world/gamestate/manager.h"
#include "world/map/hex.h"
#include "world/map/map.h"
#include "world/map/tile_walk.h"
#include "world/units/unit.h"

namespace tavuli {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class PlayerControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameOptions o;
    o.resourcesDir = TAVULI_SOURCE_RESOURCES;
    o.prefs = std::make_unique<MemoryPrefStore>();
    o.dataDir = ::testing::TempDir() + "tavuli-player-control";
    std::string error;
    game_ = Game::start(std::move(o), error);
    ASSERT_TRUE(game_) << error;
    frames(3);
  }

  Manager& m() { return *game_->manager(); }
  Input& input() { return game_->engine().input; }
  // Frames as a front end runs them: the devices' input (set by the test) through the control.
  void frames(int n, Joystick stick = {}) {
    for (int i = 0; i < n; ++i) {
      input().joystick = stick;
      control_.apply(*game_);
      game_->frame(kFrame);
    }
  }
  glm::vec3 unitAt() { return m().slotUnit選択->gameObject().position(); }
  bool menuOpen() { return GameOutsideOf(&m())->Ui->Canvasメニュー->activeInHierarchy(); }
  Ref<Hex> tile(const std::string& name) { return walk::TileNamed(m().SlotHexList, name); }
  GameObject* marker() { return game_->engine().scene.find(PlayerControl::kMarkerName).get(); }

  std::unique_ptr<Game> game_;
  PlayerControl control_;
};

float flat(glm::vec3 a, glm::vec3 b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

TEST_F(PlayerControlTest, TheMenuKeyTogglesTheMenuAndTheUnitBehindItStaysPut) {
  ASSERT_FALSE(menuOpen());
  input().menuToggle = true;
  frames(1);
  ASSERT_TRUE(menuOpen());

  const glm::vec3 before = unitAt();
  frames(30, {1.0f, 0.0f});
  EXPECT_LT(flat(unitAt(), before), 1e-4f) << "the stick moved the unit behind the open menu";

  input().menuToggle = true;
  frames(1, {1.0f, 0.0f});
  ASSERT_FALSE(menuOpen());
  // held through the closing on purpose: it drives the unit again at once
  frames(20, {1.0f, 0.0f});
  EXPECT_GT(unitAt().x - before.x, 0.5f);
}

TEST_F(PlayerControlTest, AStickHeldThroughAChangeOfControlWaitsUntilLetGo) {
  const Ref<Unit> first = m().slotUnit選択;
  frames(10, {0.0f, 1.0f});  // walking north when control passes
  const Ref<Unit> cloud = m().Map->Unit配置("天候", first->SlotHexEnter);
  ASSERT_TRUE(cloud);
  m().Unit切替(first, cloud);
  frames(2, {0.0f, 1.0f});
  const glm::vec3 start = unitAt();
  frames(40, {0.0f, 1.0f});
  EXPECT_EQ(m().slotUnit選択, cloud);
  EXPECT_TRUE(control_.holdingOver());
  EXPECT_LT(flat(unitAt(), start), 1e-4f) << "the held stick drove the new unit";

  frames(1);  // let go
  EXPECT_FALSE(control_.holdingOver());
  frames(20, {0.0f, 1.0f});  // pressed again
  EXPECT_GT(unitAt().z - start.z, 0.5f);
}

TEST_F(PlayerControlTest, ATapWalksToThatTileWithAMarkerAndTheStickTakesOver) {
  // The herbivore starts on the origin, 4,14; 6,14 lies two tiles away over bare land.
  const Ref<Hex> goal = tile("6,14");
  ASSERT_TRUE(goal);
  ASSERT_TRUE(marker());
  EXPECT_FALSE(marker()->activeSelf());
  input().walkTo = goal->gameObject().position() + glm::vec3(0.8f, 0.0f, -0.5f);  // off centre
  frames(1);
  EXPECT_EQ(control_.walkTarget(), "6,14");
  EXPECT_TRUE(marker()->activeSelf());
  EXPECT_LT(flat(marker()->position(), goal->gameObject().position()), 1e-3f);
  for (int i = 0; i < 600 && !control_.walkTarget().empty(); ++i) frames(1);
  EXPECT_TRUE(control_.walkTarget().empty()) << "the walk did not end";
  EXPECT_LT(flat(unitAt(), goal->gameObject().position()), 0.5f);
  EXPECT_FALSE(marker()->activeSelf());

  // A second tap, then the keys: the walk stops at once and the keys steer.
  input().walkTo = tile("4,14")->gameObject().position();
  frames(5);
  ASSERT_FALSE(control_.walkTarget().empty());
  const glm::vec3 here = unitAt();
  frames(1, {1.0f, 0.0f});
  EXPECT_TRUE(control_.walkTarget().empty());
  EXPECT_FALSE(marker()->activeSelf());
  frames(20, {1.0f, 0.0f});
  EXPECT_GT(unitAt().x - here.x, 0.5f);
}

TEST_F(PlayerControlTest, ATapOnTheSeaGoesNowhere) {
  const glm::vec3 before = unitAt();
  input().walkTo = tile("1,14")->gameObject().position();  // sea, west of the origin
  frames(30);
  EXPECT_TRUE(control_.walkTarget().empty());
  EXPECT_FALSE(marker()->activeSelf());
  EXPECT_LT(flat(unitAt(), before), 1e-4f);
}

}  // namespace
}  // namespace tavuli
