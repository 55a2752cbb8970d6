// The first start's word on how to move, over the shipped game: it speaks of the device at hand,
// comes once per store (not again at the next start, nor after a new game), goes when the player
// first acts, and says nothing where no device is known.
#include "start/move_hint.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "game/persistence/save.h"
#include "start/game.h"
#include "start/player_control.h"
#include "support/shared_store.h"

namespace tavuli {
namespace {

constexpr double kFrame = 1.0 / 60.0;

using testing::SharedStore;

class MoveHintTest : public ::testing::Test {
 protected:
  std::unique_ptr<Game> start() {
    GameOptions o;
    o.resourcesDir = TAVULI_SOURCE_RESOURCES;
    o.prefs = std::make_unique<SharedStore>(store_);
    o.dataDir = ::testing::TempDir() + "tavuli-move-hint";
    std::string error;
    auto game = Game::start(std::move(o), error);
    EXPECT_TRUE(game) << error;
    return game;
  }
  // Frames as a front end plays them: the devices' input (set by `input`) seen by the hint, then
  // through the player's control.
  void frames(Game& game, int n, const std::function<void(Input&)>& input = {}) {
    for (int i = 0; i < n; ++i) {
      if (input) input(game.engine().input);
      hint_.watch(game);
      control_.apply(game);
      game.frame(kFrame);
    }
  }
  float alpha(Game& game) const { return hint_.alphaAt(game.engine().clock.now()); }

  MemoryPrefStore store_;
  MoveHint hint_;
  PlayerControl control_;
};

TEST_F(MoveHintTest, EachDeviceIsToldItsOwnWays) {
  const std::string touch = MoveHint::textFor(InputDevice::Touch);
  const std::string keys = MoveHint::textFor(InputDevice::KeysAndMouse);
  for (const char* word : {"スティック", "タップ"})
    EXPECT_NE(touch.find(word), std::string::npos) << word;
  for (const char* word : {"WASD", "矢印キー", "クリック", "Esc", "メニュー"})
    EXPECT_NE(keys.find(word), std::string::npos) << word;
  EXPECT_EQ(touch.find("WASD"), std::string::npos);
  EXPECT_EQ(keys.find("タップ"), std::string::npos);
  EXPECT_EQ(std::string(MoveHint::textFor(InputDevice::None)), "");
}

TEST_F(MoveHintTest, ComesOnceUnderAKeyOfItsOwnAndNotAgainAfterANewGameOrARestart) {
  auto game = start();
  ASSERT_TRUE(game);
  hint_.begin(*game, InputDevice::Touch);
  frames(*game, 120);  // two seconds of a player reading, hands off
  EXPECT_EQ(hint_.text(), MoveHint::textFor(InputDevice::Touch));
  EXPECT_FLOAT_EQ(alpha(*game), 1.0f);
  EXPECT_TRUE(store_.HasKey(MoveHint::kKeyShown));
  for (const char* key : save_keys::kAll) EXPECT_STRNE(key, MoveHint::kKeyShown);

  // A new game: the hint goes with the old world, and the new one does not bring it back.
  game->engine().requestNewGame();
  frames(*game, 2);
  EXPECT_EQ(hint_.text(), "");
  EXPECT_FLOAT_EQ(alpha(*game), 0.0f);
  MoveHint afterNewGame;
  afterNewGame.begin(*game, InputDevice::Touch);
  EXPECT_EQ(afterNewGame.text(), "");

  // Nor does the next start, whatever the device.
  game.reset();
  game = start();
  ASSERT_TRUE(game);
  MoveHint again;
  again.begin(*game, InputDevice::KeysAndMouse);
  EXPECT_EQ(again.text(), "");
}

TEST_F(MoveHintTest, AFrontEndWithoutADeviceSaysNothingAndLeavesTheStoreAlone) {
  auto game = start();
  ASSERT_TRUE(game);
  hint_.begin(*game, InputDevice::None);
  frames(*game, 5);
  EXPECT_EQ(hint_.text(), "");
  EXPECT_FLOAT_EQ(alpha(*game), 0.0f);
  EXPECT_FALSE(store_.HasKey(MoveHint::kKeyShown)) << "a later start with a device would miss it";
}

TEST_F(MoveHintTest, GoesWhenThePlayerFirstActs) {
  struct Act {
    const char* name;
    std::function<void(Input&)> input;
  };
  const Act acts[] = {
      {"the stick or keys",
       [](Input& in) {
         in.joystick = {0.0f, 1.0f};
       }},
      {"a tap on a tile", [](Input& in) { in.walkTo = glm::vec3(0.0f); }},
      {"the menu key", [](Input& in) { in.menuToggle = true; }},
      {"the menu button", [](Input& in) { in.pressed.push_back("Btmメニュー"); }},
  };
  for (const Act& act : acts) {
    SCOPED_TRACE(act.name);
    store_ = MemoryPrefStore();
    hint_ = MoveHint();
    control_ = PlayerControl();
    auto game = start();
    ASSERT_TRUE(game);
    hint_.begin(*game, InputDevice::KeysAndMouse);
    frames(*game, 30, [](Input& in) { in.joystick = {0.02f, 0.0f}; });  // a thumb resting
    ASSERT_FLOAT_EQ(alpha(*game), 1.0f);
    frames(*game, 1, act.input);
    frames(*game, 2);  // the menu button's press is taken in the frame
    EXPECT_LT(alpha(*game), 1.0f) << "not on its way out";
    frames(*game, int(MoveHint::kFadeSeconds / kFrame) + 1);
    EXPECT_FLOAT_EQ(alpha(*game), 0.0f);
  }
}

}  // namespace
}  // namespace tavuli
