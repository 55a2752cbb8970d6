// The menu over the shipped game opens on the guide, with no question pending, however it was
// left: by the menu key or its close button, from the settings page, from the new game's
// confirmation, or while the settings box was still sliding in.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui_model.h"
#include "game/ui/game_outside.h"
#include "game/ui/ui.h"
#include "start/game.h"
#include "start/player_control.h"
#include "world/gamestate/manager.h"

namespace tavuli {
namespace {

constexpr double kFrame = 1.0 / 60.0;

enum class Way { MenuKey, Button };  // Esc (or a gamepad's start), or the menu's own button

struct Case {
  const char* name;
  Way closeBy;
  Way openBy;
  std::vector<const char*> inside;  // pressed in the open menu before it is closed
  double waitBeforeClosing;         // seconds
};

class MenuReopenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameOptions o;
    o.resourcesDir = TAVULI_SOURCE_RESOURCES;
    o.prefs = std::make_unique<MemoryPrefStore>();
    o.dataDir = ::testing::TempDir() + "tavuli-menu-reopen";
    std::string error;
    game_ = Game::start(std::move(o), error);
    ASSERT_TRUE(game_) << error;
    frames(3);
  }

  // Frames as a front end runs them: the devices' input through the player's control.
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      control_.apply(*game_);
      game_->frame(kFrame);
    }
  }
  void seconds(double s) { frames(int(s / kFrame + 0.5)); }
  Ui& ui() { return *game_->outside()->Ui; }
  bool menuOpen() { return ui().Canvasメニュー->activeInHierarchy(); }
  GameObject& named(const char* name) { return *game_->engine().scene.find(name); }
  // The menu key, or a tap on the button that opens or closes the menu as it stands.
  void toggle(Way way) {
    Input& in = game_->engine().input;
    if (way == Way::MenuKey)
      in.menuToggle = true;
    else
      in.pressed.push_back(menuOpen() ? "Btmメニュー閉じる" : "Btmメニュー");
    frames(1);
  }
  void press(const char* name) {
    ASSERT_TRUE(named(name).activeInHierarchy()) << name << " is not on show";
    game_->engine().input.pressed.push_back(name);
    frames(1);
  }

  std::unique_ptr<Game> game_;
  PlayerControl control_;
};

TEST_F(MenuReopenTest, TheMenuOpensOnTheGuideWithNoQuestionPendingHoweverItWasLeft) {
  const std::vector<const char*> settings = {"Btm設定"};
  const std::vector<const char*> confirming = {"Btm設定", "Btm新しいゲーム"};
  const std::vector<const char*> items = {"Btmアイテム"};
  const Case cases[] = {
      {"settings, key, key", Way::MenuKey, Way::MenuKey, settings, 1.0},
      {"settings, close button, menu button", Way::Button, Way::Button, settings, 1.0},
      {"settings, close button, key", Way::Button, Way::MenuKey, settings, 1.0},
      {"confirmation, key, key", Way::MenuKey, Way::MenuKey, confirming, 1.0},
      {"confirmation, key, menu button", Way::MenuKey, Way::Button, confirming, 1.0},
      {"confirmation, close button, menu button", Way::Button, Way::Button, confirming, 1.0},
      {"settings still sliding in, key, key", Way::MenuKey, Way::MenuKey, settings, 0.1},
      {"items still sliding in, close button, key", Way::Button, Way::MenuKey, items, 0.1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(menuOpen());
    toggle(Way::Button);
    ASSERT_TRUE(menuOpen());
    seconds(1.0);
    for (const char* name : c.inside) {
      press(name);
      seconds(c.waitBeforeClosing);
    }
    toggle(c.closeBy);
    ASSERT_FALSE(menuOpen());
    seconds(0.1);  // the menu key pressed twice in a row
    toggle(c.openBy);
    ASSERT_TRUE(menuOpen());
    seconds(1.0);  // every slide has ended

    const Ui& u = ui();
    const float w = u.Canvas->sizeDelta.x;
    const glm::vec2 rest = u.Vec初期位置メニューBOX;
    ASSERT_GT(w, 0.0f);
    EXPECT_NEAR(u.BOX_操作説明->anchoredPosition.x, rest.x, 1e-3f) << "the guide is not on show";
    // The other boxes wait a canvas width or more to either side.
    EXPECT_GE(std::abs(u.BOX_アイテム->anchoredPosition.x - rest.x), w) << "the items are on show";
    const RectTransform* settingsBox = named("BOX_設定").get<RectTransform>();
    ASSERT_TRUE(settingsBox);
    EXPECT_GE(std::abs(settingsBox->anchoredPosition.x - rest.x), w) << "the settings are on show";
    EXPECT_FALSE(named("Box確認").activeInHierarchy()) << "the new game's question is pending";

    toggle(Way::Button);  // back to the game for the next case
  }
}

}  // namespace
}  // namespace tavuli
