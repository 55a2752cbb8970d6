// Moving a world between devices through the settings over the shipped game: the export holds
// the world as it is now, an import of it on another device gives the same world, a damaged file
// is refused with the reason, the world in play is kept aside before it is replaced, and nothing
// changes until the player confirms.
#include "game/persistence/world_file.h"

#include <sstream>

#include <gtest/gtest.h>

#include "game/persistence/save.h"
#include "game/ui/game_outside.h"
#include "game/ui/settings.h"
#include "game/ui/ui.h"
#include "start/game.h"
#include "start/script_runner.h"
#include "start/world_state.h"
#include "support/shared_store.h"
#include "world/gamestate/manager.h"

namespace tavuli {
namespace {

constexpr double kFrame = 1.0 / 60.0;
using Values = std::map<std::string, PrefValue>;

// One device: its store, its game and what the game reported.
struct Device {
  MemoryPrefStore store;
  std::vector<std::string> events;
  std::unique_ptr<Game> game;

  Device() {
    GameOptions o;
    o.resourcesDir = TAVULI_SOURCE_RESOURCES;
    o.prefs = std::make_unique<testing::SharedStore>(store);
    o.dataDir = ::testing::TempDir() + "tavuli-world-file";
    o.onEvent = [this](const std::string& line) { events.push_back(line); };
    std::string error;
    game = Game::start(std::move(o), error);
    EXPECT_TRUE(game) << error;
    if (game) game->frame(kFrame);
  }
  Engine& engine() { return game->engine(); }
  FakeServices& services() { return static_cast<FakeServices&>(engine().services()); }
  testing::SharedStore& shared() { return static_cast<testing::SharedStore&>(engine().prefs()); }
  void play(const std::string& text) {
    std::istringstream script(text);
    std::ostringstream out;
    ScriptRunner runner(*game, out);
    ASSERT_TRUE(runner.runAll(script)) << runner.error();
  }
  void press(std::initializer_list<const char*> names) {
    for (const char* n : names) {
      EXPECT_TRUE(engine().press(n)) << n << " is not a button on show";
      game->frame(kFrame);
    }
  }
  // The world as it is now, in the stored form.
  Values world() {
    MemoryPrefStore now;
    game->outside()->Save->saveInto(now);
    return now.values();
  }
  Values savedWorld() const {
    Values out;
    for (const char* k : save_keys::kAll)
      if (auto it = store.values().find(k); it != store.values().end()) out.emplace(k, it->second);
    return out;
  }
  bool shown(const char* name) {
    GameObject* o = engine().scene.find(name).get();
    return o && o->activeInHierarchy();
  }
  std::string text(const char* name) {
    GameObject* o = engine().scene.find(name).get();
    const UiText* t = o ? o->get<UiText>() : nullptr;
    return t ? t->text : "";
  }
  void bring(const std::string& text, const std::string& name = "world.json") {
    services().brought.push_back({name, text, ""});
    game->frame(kFrame);
  }
};

// A world that has moved on since its last save: a seed planted on 3,14, no switch of control.
void playSomething(Device& d) {
  d.play("wait 0.5\nwalk 3,14\n");
}

TEST(WorldFileThroughTheSettings, ExportedThenImportedElsewhereItIsTheSameWorld) {
  Device phone;
  playSomething(phone);
  const Values before = phone.world();
  ASSERT_NE(before, phone.savedWorld()) << "the world has moved on since its last save";
  phone.press({"Btmメニュー", "Btm設定", "Btm書き出す"});
  ASSERT_EQ(phone.services().exports.size(), 1u);
  const std::string file = phone.services().exports[0];
  ASSERT_FALSE(phone.services().notices.empty());
  EXPECT_NE(phone.services().notices.back().find(phone.services().dataPath + "/tavuli-world.json"),
            std::string::npos)
      << "the player is told where the file went: " << phone.services().notices.back();
  EXPECT_EQ(phone.savedWorld().count(save_keys::kStages), 0u)
      << "exporting is no save: the store is left alone";

  Device computer;  // a world of its own, just begun
  computer.bring(file);
  // The menu open, the computer's unit stands still: this is the world the player leaves.
  const Values computersOwn = computer.world();
  EXPECT_TRUE(computer.shown("Box読込確認")) << "the player is asked first";
  EXPECT_TRUE(computer.shown("Canvasメニュー"));
  EXPECT_NE(computer.text("Text読込確認").find("読み込んだ世界で今の世界を置き換えますか"),
            std::string::npos);
  EXPECT_TRUE(computer.savedWorld() != before) << "nothing is replaced before the answer";
  const uint64_t serial = computer.engine().serial();
  computer.press({"Btm読込置き換える"});
  EXPECT_NE(computer.engine().serial(), serial) << "the game begins again";
  EXPECT_TRUE(computer.world() == before) << "the phone's world, as it was when exported";
  EXPECT_TRUE(computer.savedWorld() == before) << "and it is the saved world now";
  EXPECT_NE(std::find(computer.events.begin(), computer.events.end(), "world imported"),
            computer.events.end());
  EXPECT_FALSE(computer.shown("Canvasメニュー")) << "play resumes on the imported world";
  ASSERT_EQ(computer.store.keptAside().size(), 1u);
  Values kept;
  for (const char* k : save_keys::kAll)
    if (auto it = computer.store.keptAside()[0].find(k); it != computer.store.keptAside()[0].end())
      kept.emplace(k, it->second);
  EXPECT_TRUE(kept == computersOwn) << "the computer's own world is kept aside, as it was";
  EXPECT_TRUE(kept != before);
}

TEST(WorldFileThroughTheSettings, ADamagedFileIsRefusedWithTheReasonAndChangesNothing) {
  Device d;
  playSomething(d);
  const Values before = d.world();
  const uint64_t serial = d.engine().serial();
  d.bring("{\"SAVEHEXLISTint段階\": \"AQ==\"", "broken.json");
  EXPECT_FALSE(d.shown("Box読込確認"));
  EXPECT_NE(std::find(d.events.begin(), d.events.end(), "world refused"), d.events.end());
  ASSERT_FALSE(d.services().notices.empty()) << "a notice tells the player";
  EXPECT_NE(d.services().notices.back().find("「broken.json」は読み込めません"), std::string::npos)
      << d.services().notices.back();
  EXPECT_NE(d.services().notices.back().find("JSON として読めません"), std::string::npos);
  d.services().brought.push_back({"gone.json", "", "見つかりません"});
  d.game->frame(kFrame);
  EXPECT_NE(d.services().notices.back().find("見つかりません"), std::string::npos);
  EXPECT_EQ(d.engine().serial(), serial);
  EXPECT_TRUE(d.world() == before);
  EXPECT_TRUE(d.store.keptAside().empty());
}

TEST(WorldFileThroughTheSettings, CancelledOrNotKeptAsideTheWorldStays) {
  Device source;
  source.press({"Btmメニュー", "Btm設定", "Btm書き出す"});
  ASSERT_EQ(source.services().exports.size(), 1u);
  const std::string file = source.services().exports[0];

  Device d;
  playSomething(d);
  const Values before = d.world();
  const uint64_t serial = d.engine().serial();
  d.bring(file);
  ASSERT_TRUE(d.shown("Box読込確認"));
  d.press({"Btm読込やめる"});
  EXPECT_FALSE(d.shown("Box読込確認"));
  EXPECT_EQ(d.engine().serial(), serial);
  EXPECT_TRUE(d.world() == before);

  // No room to keep the world aside: it is not replaced.
  d.shared().keepAsideFails = true;
  d.bring(file);
  d.press({"Btm読込置き換える"});
  EXPECT_EQ(d.engine().serial(), serial);
  EXPECT_TRUE(d.world() == before);
  EXPECT_NE(d.services().notices.back().find("取っておけなかった"), std::string::npos)
      << d.services().notices.back();

  // Closing the menu answers the question too: nothing is replaced.
  d.shared().keepAsideFails = false;
  d.bring(file);
  d.press({"Btmメニュー閉じる"});
  EXPECT_FALSE(d.engine().press("Btm読込置き換える"));
  d.game->frame(kFrame);
  EXPECT_EQ(d.engine().serial(), serial);
  EXPECT_TRUE(d.store.keptAside().empty());
}

TEST(WorldFileThroughTheSettings, TheImportButtonOpensThePickerOrSaysToDrop) {
  Device d;
  d.press({"Btmメニュー", "Btm設定", "Btm読み込む"});
  EXPECT_EQ(d.services().picks, 0);
  EXPECT_NE(d.services().notices.back().find("ドロップ"), std::string::npos);
  d.services().picker = true;
  d.press({"Btm読み込む"});
  EXPECT_EQ(d.services().picks, 1);
}

}  // namespace
}  // namespace tavuli
