// The settings box of the menu over the shipped game: choices act at once, are kept under keys of
// their own (the saved world's seven keys stay as they were), come back at the next start; and
// "new game", once confirmed, begins the world again as a first start does.
#include "game/ui/settings.h"

#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/ui_model.h"
#include "game/persistence/save.h"
#include "game/ui/game_outside.h"
#include "game/ui/ui.h"
#include "start/game.h"
#include "start/script_runner.h"
#include "start/world_state.h"
#include "support/shared_store.h"
#include "world/gamestate/manager.h"

namespace tavuli {
namespace {

constexpr double kFrame = 1.0 / 60.0;

using testing::SharedStore;

// The store belongs to the fixture and outlives each game, so a restart is played by destroying
// one game and calling start() again: whatever the second one remembers must have come through
// store_.
class SettingsTest : public ::testing::Test {
 protected:
  // Returns null after a failed start. The check is an EXPECT because gtest's ASSERT macros need a
  // function returning void, so callers assert on the result themselves.
  std::unique_ptr<Game> start() {
    GameOptions o;
    o.resourcesDir = TAVULI_SOURCE_RESOURCES;
    o.prefs = std::make_unique<SharedStore>(store_);
    o.dataDir = ::testing::TempDir() + "tavuli-settings";
    o.onEvent = [this](const std::string& line) { events_.push_back(line); };
    std::string error;
    auto game = Game::start(std::move(o), error);
    EXPECT_TRUE(game) << error;
    // One frame for each started game; the new-game test relies on this count when it compares two
    // worlds.
    if (game) game->frame(kFrame);
    return game;
  }
  // Presses the buttons in order with a frame after each, so that a box opened by one press is on
  // show before the next button in it is pressed.
  void press(Game& game, std::initializer_list<const char*> names) {
    for (const char* n : names) {
      EXPECT_TRUE(game.engine().press(n)) << n << " is not a button on show";
      game.frame(kFrame);
    }
  }
  static const Settings& settings(Game& game) {
    return *game.engine().scene.find("Settings")->get<Settings>();
  }
  static float canvasScale(Game& game, const char* name) {
    return game.engine().scene.find(name)->get<Canvas>()->playerScale;
  }
  // The cast is unchecked and holds only as long as the game runs on a FakeServices.
  static FakeServices& services(Game& game) {
    return static_cast<FakeServices&>(game.engine().services());
  }
  // Keys missing from the store are left out, so a size of 7 means a whole saved world and an
  // empty map means none.
  std::map<std::string, PrefValue> worldKeys() const {
    std::map<std::string, PrefValue> out;
    for (const char* k : save_keys::kAll)
      if (auto it = store_.values().find(k); it != store_.values().end())
        out.emplace(k, it->second);
    return out;
  }

  MemoryPrefStore store_;
  std::vector<std::string> events_;
};

TEST_F(SettingsTest, ChoicesActAreKeptUnderTheirOwnKeysAndComeBackWithoutTouchingTheWorld) {
  auto game = start();
  ASSERT_TRUE(game);
  // Saving first puts the world's seven keys in the store, so the later comparisons have something
  // that a setting could spoil.
  game->outside()->Save->save();
  const auto world = worldKeys();
  ASSERT_EQ(world.size(), 7u);
  const size_t keysBefore = store_.values().size();

  // Three steps down leave the volume at 7, heard as 0.7, and the large text scales both canvases
  // by 1.2.
  press(*game, {"Btmメニュー", "Btm設定", "Btm音量下げる", "Btm音量下げる", "Btm音量下げる",
                "Btm文字大", "Btm全画面"});
  EXPECT_FLOAT_EQ(game->engine().audio().masterVolume(), 0.7f);
  EXPECT_FLOAT_EQ(canvasScale(*game, "Canvasゲーム"), 1.2f);
  EXPECT_FLOAT_EQ(canvasScale(*game, "Canvasメニュー"), 1.2f);
  EXPECT_TRUE(services(*game).isFullscreen);
  press(*game, {"Btm消音"});
  EXPECT_FLOAT_EQ(game->engine().audio().masterVolume(), 0.0f);
  EXPECT_EQ(settings(*game).volume(), 7) << "muting keeps the volume for later";

  EXPECT_EQ(store_.GetInt(Settings::kKeyVolume), 7);
  EXPECT_EQ(store_.GetInt(Settings::kKeyMute), 1);
  EXPECT_EQ(store_.GetInt(Settings::kKeyUiSize), 2);
  EXPECT_EQ(store_.GetInt(Settings::kKeyFullscreen), 1);
  // The count also shows that the four keys were absent until a choice was made, so merely
  // starting and saving does not write them.
  EXPECT_EQ(store_.values().size(), keysBefore + 4) << "only the four settings keys are new";
  EXPECT_EQ(worldKeys(), world) << "a setting touched the saved world";

  // The first game must be gone before the next starts, so that nothing but the store links the
  // two.
  game.reset();
  auto again = start();
  ASSERT_TRUE(again);
  EXPECT_EQ(settings(*again).volume(), 7);
  EXPECT_TRUE(settings(*again).muted());
  EXPECT_FLOAT_EQ(again->engine().audio().masterVolume(), 0.0f);
  EXPECT_FLOAT_EQ(canvasScale(*again, "Canvasゲーム"), 1.2f);
  EXPECT_TRUE(services(*again).isFullscreen) << "fullscreen is asked for again at start";
  // The step up counts from the volume kept under the mute: 7 becomes 8, heard as 0.8, not 0.1
  // counted from silence.
  press(*again, {"Btmメニュー", "Btm設定", "Btm音量上げる"});
  EXPECT_FALSE(settings(*again).muted()) << "raising the volume unmutes";
  EXPECT_FLOAT_EQ(again->engine().audio().masterVolume(), 0.8f);
  press(*again, {"Btm終了"});
  EXPECT_EQ(services(*again).quits, 1);
  EXPECT_EQ(worldKeys(), world);
}

// The label has to be brought up to date by the frame, not by the button press, since the window's
// state can change without one. Both directions are tried by setting the fake's flag and running a
// single frame.
TEST_F(SettingsTest, TheFullscreenLabelFollowsTheWindowWhenItLeavesFullscreenByItself) {
  auto game = start();
  ASSERT_TRUE(game);
  press(*game, {"Btmメニュー", "Btm設定", "Btm全画面"});
  const GameObject* text = game->engine().scene.find("Text全画面").get();
  ASSERT_TRUE(text);
  const UiText* label = text->get<UiText>();
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text, "全画面：オン");
  // The browser's Esc or back gesture: the window is out of fullscreen with no press of ours.
  services(*game).isFullscreen = false;
  game->frame(kFrame);
  EXPECT_EQ(label->text, "全画面：オフ");
  services(*game).isFullscreen = true;
  game->frame(kFrame);
  EXPECT_EQ(label->text, "全画面：オン");
}

// The settings tell where the game is saved: the file the desktop writes (made absolute, since
// the data folder may be given relative), or that a store in memory keeps nothing.
TEST_F(SettingsTest, TheSettingsShowWhereTheGameIsSaved) {
  // Falls back to a text that matches neither expected label, so a missing object shows up as a
  // failed comparison and not as a null access.
  auto shown = [](Game& game) {
    const GameObject* text = game.engine().scene.find("Text保存先").get();
    return text && text->get<UiText>() ? text->get<UiText>()->text : std::string("(no text)");
  };
  {
    GameOptions o;
    o.resourcesDir = TAVULI_SOURCE_RESOURCES;
    // No prefs are given here, so the game keeps its save in a file under dataDir. The "./" in the
    // middle is there to be tidied away: ".../tavuli-settings-file/./data" must be shown as
    // ".../tavuli-settings-file/data/prefs.json".
    o.dataDir = ::testing::TempDir() + "tavuli-settings-file/./data";
    std::string error;
    auto game = Game::start(std::move(o), error);
    ASSERT_TRUE(game) << error;
    press(*game, {"Btmメニュー", "Btm設定"});
    const std::string file = ::testing::TempDir() + "tavuli-settings-file/data/prefs.json";
    EXPECT_EQ(shown(*game), "保存先：" + file);
  }
  auto game = start();
  ASSERT_TRUE(game);
  press(*game, {"Btmメニュー", "Btm設定"});
  EXPECT_EQ(shown(*game), "保存先：なし（この世界は保存されません）");
}

TEST_F(SettingsTest, DamagedSettingsValuesFallBackToSaneOnes) {
  // Both values are stored before the start, when they are read. They miss the range on opposite
  // sides: 999 comes down to kVolumeSteps, which is full volume, and -4 comes up to 0.
  store_.SetInt(Settings::kKeyVolume, 999);
  store_.SetInt(Settings::kKeyUiSize, -4);
  auto game = start();
  ASSERT_TRUE(game);
  EXPECT_EQ(settings(*game).volume(), Settings::kVolumeSteps);
  EXPECT_EQ(settings(*game).uiSize(), 0);
  EXPECT_FLOAT_EQ(game->engine().audio().masterVolume(), 1.0f);
}

TEST_F(SettingsTest, NewGameAsksFirstThenBeginsAsAFirstStartKeepingTheSettings) {
  auto fresh = start();
  ASSERT_TRUE(fresh);
  // The reference for the end of the test: the world of a first start after the one frame that
  // start() runs.
  const auto firstStart = worldState(*fresh);
  fresh.reset();
  // Emptied so that the next game also begins without a save.
  store_ = MemoryPrefStore();

  auto game = start();
  ASSERT_TRUE(game);
  {
    std::istringstream script("wait 0.5\nwalk 3,14\n");  // a seed planted: the world has changed
    std::ostringstream out;
    ScriptRunner runner(*game, out);
    ASSERT_TRUE(runner.runAll(script)) << runner.error();
  }
  game->outside()->Save->save();
  // Guards the final comparison: had the script changed nothing, a new game that did nothing would
  // pass as well.
  ASSERT_NE(worldState(*game), firstStart);

  // The small text is chosen before the new game so that there is a setting to survive it; the
  // last button only opens the question.
  press(*game, {"Btmメニュー", "Btm設定", "Btm文字小", "Btm新しいゲーム"});
  GameObject* confirm = game->engine().scene.find("Box確認").get();
  ASSERT_TRUE(confirm);
  EXPECT_TRUE(confirm->activeInHierarchy());
  press(*game, {"Btm新しいゲームやめる"});
  EXPECT_FALSE(confirm->activeInHierarchy());
  EXPECT_EQ(worldKeys().size(), 7u) << "cancelling kept the world";

  // The serial tells whether the world was really begun again, which equal states alone would not
  // show.
  const uint64_t before = game->engine().serial();
  press(*game, {"Btm新しいゲーム", "Btm新しいゲーム確定"});
  EXPECT_NE(game->engine().serial(), before);
  game->frame(kFrame);  // as many frames as the first start had
  EXPECT_EQ(worldState(*game), firstStart);
  // Beginning again must also not save at once, or the seven keys would be back by now.
  EXPECT_TRUE(worldKeys().empty()) << "the old world's keys are gone";
  // 0 is the small size, drawn at 0.85: the choice is still in the store and also applied to the
  // canvas of the new world.
  EXPECT_EQ(store_.GetInt(Settings::kKeyUiSize), 0);
  EXPECT_FLOAT_EQ(canvasScale(*game, "Canvasゲーム"), 0.85f);
  EXPECT_FALSE(game->outside()->Ui->Canvasメニュー->activeInHierarchy()) << "play resumes";
}

}  // namespace
}  // namespace tavuli
