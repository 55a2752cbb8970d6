// The player reads on the message line what happened to the save, and the game plays on.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "backends/portable/json_file_store.h"
#include "backends/portable/temp_folder.h"
#include "game/persistence/save.h"
#include "game/ui/game_outside.h"
#include "game/ui/ui.h"
#include "start/game.h"
#include "start/quit_save.h"
#include "support/faulty_file_io.h"
#include "world/gamestate/manager.h"
#include "world/units/unit.h"

namespace tavuli {
namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class SaveNoticeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(folder_.create("tavuli-save-notice", error)) << error;
    dir_ = folder_.path();
  }

  std::unique_ptr<Game> start(std::vector<std::string>& events,
                              std::unique_ptr<PrefStore> prefs = nullptr) {
    GameOptions o;
    o.dataDir = dir_.string();
    o.resourcesDir = TAVULI_SOURCE_RESOURCES;
    o.prefs = std::move(prefs);
    o.onEvent = [&events](const std::string& line) { events.push_back(line); };
    std::string error;
    auto game = Game::start(std::move(o), error);
    EXPECT_TRUE(game) << error;
    return game;
  }
  static std::string messageLine(const Game& game) { return game.outside()->Ui->TextMessage->text; }
  static bool has(const std::vector<std::string>& events, const std::string& line) {
    return std::find(events.begin(), events.end(), line) != events.end();
  }

  TempFolder folder_;
  fs::path dir_;
  Log storeLog_;  // outlives the games that use it
};

TEST_F(SaveNoticeTest, ASaveFarTooLargeStartsANewGameAndThePlayerIsTold) {
  {
    std::ofstream out(dir_ / "prefs.json", std::ios::binary);
    out << "{\"STRING実績\": \"" << std::string(2 * kMaxPrefsTextBytes, '1') << "\"}";
  }
  std::vector<std::string> events;
  auto game = start(events);
  ASSERT_TRUE(game);
  game->frame(1.0 / 60);
  EXPECT_TRUE(has(events, "notice save-damaged"));
  EXPECT_EQ(messageLine(*game),
            "セーブデータが壊れていました\n元のデータは別の名前で残してあります");
  const Manager& m = *game->manager();
  ASSERT_TRUE(m.slotUnit選択) << "a new game starts with its herbivore";
  EXPECT_EQ(m.slotUnit選択->gameObject().name, "草食動物");
  EXPECT_EQ(m.intMission草３, 0);
}

TEST_F(SaveNoticeTest, ASecondGameOnTheSameFolderSaysItDoesNotSave) {
  std::vector<std::string> first, second;
  auto game = start(first);
  ASSERT_TRUE(game);
  auto other = start(second);
  ASSERT_TRUE(other);
  other->frame(1.0 / 60);
  EXPECT_TRUE(has(second, "notice save-in-use"));
  EXPECT_EQ(messageLine(*other),
            "このゲームがもう一つ起動しています\nこちらでは保存せずに進めます");
  EXPECT_FALSE(saveOnQuit(*other)) << "a quit that stores nothing says so";
  EXPECT_FALSE(has(second, "save")) << "nor is a save reported";
  EXPECT_FALSE(fs::exists(dir_ / "prefs.json")) << "only the first game writes";
  EXPECT_TRUE(saveOnQuit(*game));
  EXPECT_TRUE(fs::exists(dir_ / "prefs.json"));
  game->frame(1.0 / 60);
  EXPECT_FALSE(std::any_of(first.begin(), first.end(),
                           [](const std::string& e) { return e.rfind("notice", 0) == 0; }));
}

// The notice stands while the second game does not save, and goes once it saves; when the first
// game saved after the second had read the save, the second keeps its world aside instead.
TEST_F(SaveNoticeTest, TheSecondGameKeepsSayingItDoesNotSaveUntilTheFirstHasQuit) {
  const std::string inUse = "このゲームがもう一つ起動しています\nこちらでは保存せずに進めます";
  for (const bool firstSavesLater : {false, true}) {
    SCOPED_TRACE(firstSavesLater ? "the first saves a newer world" : "the first only quits");
    fs::remove(dir_ / "prefs.json");
    std::vector<std::string> first, second;
    auto game = start(first);
    ASSERT_TRUE(game);
    if (!firstSavesLater) {
      ASSERT_TRUE(saveOnQuit(*game));
    }
    auto store = std::make_unique<JsonFilePrefStore>((dir_ / "prefs.json").string(), storeLog_);
    store->setLockRetry(std::chrono::milliseconds(0));
    auto other = start(second, std::move(store));
    ASSERT_TRUE(other);
    other->frame(1.0 / 60);
    Ui& ui = *other->outside()->Ui;
    ui.ShowMessageText("獲得\n草の種");
    EXPECT_EQ(messageLine(*other), "獲得\n草の種") << "game messages still show";
    ui.ShowMessageText("");
    EXPECT_EQ(messageLine(*other), inUse) << "and the notice comes back after them";
    if (firstSavesLater) {
      ASSERT_TRUE(saveOnQuit(*game));
      other->outside()->Save->save();  // as a unit switch saves
      EXPECT_FALSE(has(second, "save")) << "no save is reported while it cannot save";
    }
    const std::string stored = readAll(dir_ / "prefs.json");
    game.reset();
    other->frame(1.0 / 60);
    std::string keptAs;
    if (!firstSavesLater) {
      EXPECT_TRUE(has(second, "notice save-works-again"));
      ui.ShowMessageText("");
      EXPECT_EQ(messageLine(*other), "") << "nothing stands once it saves";
      EXPECT_TRUE(saveOnQuit(*other, &keptAs));
      EXPECT_TRUE(other->engine().prefs().saved()) << "the second game's world is saved";
      continue;
    }
    EXPECT_TRUE(has(second, "notice save-kept-aside"));
    ui.ShowMessageText("");
    EXPECT_EQ(messageLine(*other),
              "別のゲームが新しい世界を保存していました\nこちらの世界は別の名前で残してあります");
    EXPECT_FALSE(saveOnQuit(*other, &keptAs));
    EXPECT_EQ(fs::path(keptAs).parent_path(), dir_);
    EXPECT_EQ(fs::path(keptAs).filename().string().rfind("prefs.json.other-copy-", 0), 0u);
    EXPECT_FALSE(readAll(keptAs).empty());
    other.reset();
    EXPECT_EQ(readAll(dir_ / "prefs.json"), stored) << "the newer save stays whole";
  }
}

TEST_F(SaveNoticeTest, AFailedSaveIsShownInTheGameAndSoIsTheNextOneThatWorks) {
  auto io = std::make_shared<FaultyFileIo>();
  std::vector<std::string> events;
  auto game = start(
      events, std::make_unique<JsonFilePrefStore>((dir_ / "prefs.json").string(), storeLog_, io));
  ASSERT_TRUE(game);
  io->arm(FaultyFileIo::Call::Rename, 1, ENOSPC);
  EXPECT_FALSE(saveOnQuit(*game)) << "the quit's save failed";
  game->frame(1.0 / 60);
  EXPECT_TRUE(has(events, "notice save-no-space"));
  EXPECT_EQ(messageLine(*game), "ゲームを保存できませんでした\n保存先の空き容量が足りません");
  EXPECT_FALSE(fs::exists(dir_ / "prefs.json"));
  for (int i = 0; i < 30; ++i) game->frame(1.0 / 60);  // play goes on
  EXPECT_EQ(std::count(events.begin(), events.end(), "notice save-no-space"), 1);

  io->disarm();
  EXPECT_TRUE(saveOnQuit(*game));  // the same world as the failed save: it is written all the same
  game->frame(1.0 / 60);
  EXPECT_TRUE(has(events, "notice save-works-again"));
  EXPECT_EQ(messageLine(*game), "ゲームを保存できるようになりました");
  EXPECT_TRUE(fs::exists(dir_ / "prefs.json"));
}

}  // namespace
}  // namespace tavuli
