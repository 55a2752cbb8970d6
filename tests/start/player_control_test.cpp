// The player's control layer over the shipped game: the menu holds the unit, the menu key
// toggles it, a stick held through a change of control waits to be let go, and a tap on a tile
// walks there with a marker, round tiles that would take what the unit carries, or says why it
// cannot.
#include "start/player_control.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/ui/game_outside.h"
#include "game/ui/ui.h"
#include "start/game.h"
#include "world/gamestate/manager.h"
#include "world/map/hex.h"
#include "world/map/map.h"
#include "world/map/routes.h"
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
  bool menuOpen() { return game_->outside()->Ui->Canvasメニュー->activeInHierarchy(); }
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

TEST_F(PlayerControlTest, ATapOnTheSeaGoesNowhereAndSaysWhy) {
  const glm::vec3 before = unitAt();
  const Ref<Hex> sea = tile("1,14");  // west of the origin
  input().walkTo = sea->gameObject().position();
  frames(30);
  EXPECT_TRUE(control_.walkTarget().empty());
  EXPECT_FALSE(marker()->activeSelf());
  EXPECT_LT(flat(unitAt(), before), 1e-4f);
  const Ui& ui = *game_->outside()->Ui;
  EXPECT_EQ(ui.TerrainName(*sea), "海原");
  EXPECT_EQ(ui.TextMessage->text, ui.stringColorTextマークアップ + "海原</color>には入れません");
}

TEST_F(PlayerControlTest, ATapOnATileNoWayLeadsToSaysSo) {
  // A tile the herbivore may stand on, cut off from it by ground it may not pass.
  const Engine& e = game_->engine();
  const Ref<Hex> from = m().slotUnit選択->SlotHexEnter;
  const std::string& layer = m().slotUnit選択->gameObject().layer;
  Ref<Hex> cutOff;
  for (const Ref<Hex>& t : m().SlotHexList)
    if (!cutOff && t && Passable(e.physics.layers(), layer, *t) &&
        walk::FindPath(m().SlotHexList, e.physics.layers(), layer, from, t).empty())
      cutOff = t;
  ASSERT_TRUE(cutOff) << "the start has no land cut off from the herbivore";
  const glm::vec3 before = unitAt();
  input().walkTo = cutOff->gameObject().position();
  frames(5);
  EXPECT_TRUE(control_.walkTarget().empty());
  EXPECT_LT(flat(unitAt(), before), 1e-4f);
  EXPECT_EQ(game_->outside()->Ui->TextMessage->text, "そこへ行く道がありません");
}

// A rain cloud tapped from the sea 3,15 onto the grass 5,14. The shortest way crosses bare 3,14,
// which would take the rain, and the origin 4,14, where the herbivore is based and would take
// over; trees at 4,15 and 5,15 keep the rain. The cloud goes by the trees, stays in control and
// brings its rain to the grass, which grows trees.
TEST_F(PlayerControlTest, ATappedRouteKeepsTheCloudsRain) {
  const Ref<Unit> herbivore = m().slotUnit選択;
  for (const char* name : {"4,15", "5,15"}) {
    tile(name)->int段階 = 2;
    tile(name)->Setビジュアル();
  }
  const Ref<Hex> grass = tile("5,14");
  grass->int段階 = 1;
  grass->Setビジュアル();
  const Ref<Unit> cloud = m().Map->Unit配置("天候", tile("3,15"));
  ASSERT_TRUE(cloud);
  cloud->int一時変化 = 1;  // rain
  cloud->Setビジュアル();
  m().Unit切替(herbivore, cloud);
  frames(5);
  ASSERT_EQ(m().slotUnit選択, cloud);
  ASSERT_EQ(cloud->int一時変化, 1);

  input().walkTo = grass->gameObject().position();
  std::vector<std::string> entered;
  for (int i = 0; i < 1200 && cloud->SlotHexEnter != grass; ++i) {
    frames(1);
    const std::string name = cloud->SlotHexEnter->gameObject().name;
    if (entered.empty() || entered.back() != name) entered.push_back(name);
    // On the grass, the trees make three: the first humans come and take over, as they should.
    if (cloud->SlotHexEnter == grass) break;
    ASSERT_EQ(m().slotUnit選択, cloud) << "control passed on the way at " << name;
  }
  EXPECT_EQ(entered, (std::vector<std::string>{"3,15", "4,15", "5,15", "5,14"}));
  EXPECT_EQ(grass->int段階, 2) << "the rain did not reach the grass";
  EXPECT_EQ(cloud->int一時変化, 0);
}

}  // namespace
}  // namespace tavuli
