// The player reads what happened to the save in a box that stays until it is closed, and in the
// menu until the cause is gone; the message line stays the game's. The game plays on.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "backends/portable/json_file_store.h"
#include "backends/portable/temp_folder.h"
#include "backends/portable/whole_file.h"
#include "engine/services.h"
#include "game/persistence/save.h"
#include "game/ui/game_outside.h"
#include "game/ui/ui.h"
#include "start/game.h"
#include "start/player_control.h"
#include "start/quit_save.h"
#include "support/faulty_file_io.h"
#include "world/gamestate/manager.h"
#include "world/units/unit.h"

namespace tavuli {
namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& path) {
  return readWholeFile(path.string()).bytes;
}

class SaveNoticeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(folder_.create("tavuli-save-notice", error)) << error;
    dir_ = folder_.path();
  }

  std::unique_ptr<Game> start(std::vector<std::string>& events,
                              std::unique_ptr<PrefStore> prefs = nullptr, bool browser = false) {
    GameOptions o;
    auto services = std::make_unique<FakeServices>();
    services->hasWindow = !browser;
    o.services = std::move(services);
    o.dataDir = dir_.string();
    o.resourcesDir = TAVULI_SOURCE_RESOURCES;
    o.prefs = std::move(prefs);
    o.onEvent = [&events](const std::string& line) { events.push_back(line); };
    std::string error;
    auto game = Game::start(std::move(o), error);
    EXPECT_TRUE(game) << error;
    return game;
  }
  static Ui& ui(const Game& game) { return *game.outside()->Ui; }
  static std::string messageLine(const Game& game) { return ui(game).TextMessage->text; }
  // The text of the notice box while it is open, else "".
  static std::string noticeBox(const Game& game) {
    const ObjectRef box = ui(game).Canvasゲーム->findChild(Ui::kNoticeBox);
    if (!box || !box->activeInHierarchy()) return "";
    return ui(game).Canvasゲーム->findChild(Ui::kNoticeText)->get<UiText>()->text;
  }
  // The line at the top of the menu, opened as the player opens it, else "".
  static std::string menuLine(Game& game) {
    const bool wasOpen = ui(game).Canvasメニュー->activeSelf();
    if (!wasOpen) {
      EXPECT_TRUE(game.engine().press("Btmメニュー"));
    }
    const ObjectRef line = ui(game).Canvasメニュー->findChild(Ui::kNoticeMenuLine);
    std::string text;
    if (line && line->activeInHierarchy())
      text = ui(game).Canvasメニュー->findChild(Ui::kNoticeMenuText)->get<UiText>()->text;
    if (!wasOpen) {
      EXPECT_TRUE(game.engine().press("Btmメニュー閉じる"));
    }
    return text;
  }
  static bool has(const std::vector<std::string>& events, const std::string& line) {
    return std::find(events.begin(), events.end(), line) != events.end();
  }

  TempFolder folder_;
  fs::path dir_;
  Log storeLog_;  // outlives the games that use it
};

const char kDamaged[] = "セーブデータが壊れていました\n元のデータは別の名前で残してあります";
const char kInUse[] =
    "このゲームがもう一つ起動中です\nもう一方が終わるまで、こちらでは保存せずに進めます";
const char kKeptAside[] =
    "別のゲームが新しい世界を保存していました\nこちらの世界は上書きせず、別の名前で残します";
const char kSavingAgain[] = "ゲームを保存できるようになりました";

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
  EXPECT_EQ(noticeBox(*game), kDamaged);
  EXPECT_NE(messageLine(*game), kDamaged) << "not on the message line";
  for (int i = 0; i < 120; ++i) game->frame(1.0 / 60);
  EXPECT_EQ(noticeBox(*game), kDamaged) << "it stays until the player closes it";
  EXPECT_EQ(menuLine(*game), kDamaged);
  const Manager& m = *game->manager();
  ASSERT_TRUE(m.slotUnit選択) << "a new game starts with its herbivore";
  EXPECT_EQ(m.slotUnit選択->gameObject().name, "草食動物");
  EXPECT_EQ(m.intMission草３, 0);
  // Saving goes on from what could be read, which does not make the damage untrue.
  ASSERT_TRUE(saveOnQuit(*game));
  game->frame(1.0 / 60);
  EXPECT_EQ(menuLine(*game), kDamaged);
}

TEST_F(SaveNoticeTest, ASecondGameOnTheSameFolderSaysItDoesNotSave) {
  std::vector<std::string> first, second;
  auto game = start(first);
  ASSERT_TRUE(game);
  auto other = start(second);
  ASSERT_TRUE(other);
  other->frame(1.0 / 60);
  EXPECT_TRUE(has(second, "notice save-in-use"));
  EXPECT_EQ(noticeBox(*other), kInUse);
  EXPECT_EQ(menuLine(*other), kInUse);
  EXPECT_FALSE(saveOnQuit(*other)) << "a quit that stores nothing says so";
  EXPECT_FALSE(has(second, "save")) << "nor is a save reported";
  EXPECT_FALSE(fs::exists(dir_ / "prefs.json")) << "only the first game writes";
  EXPECT_TRUE(saveOnQuit(*game));
  EXPECT_TRUE(fs::exists(dir_ / "prefs.json"));
  game->frame(1.0 / 60);
  EXPECT_FALSE(std::any_of(first.begin(), first.end(),
                           [](const std::string& e) { return e.rfind("notice", 0) == 0; }));
  EXPECT_EQ(noticeBox(*game), "");
  EXPECT_EQ(menuLine(*game), "") << "the first game has nothing to be told";
}

// The notice stands while the second game does not save, and goes once it saves; when the first
// game saved after the second had read the save, the second keeps its world aside instead.
TEST_F(SaveNoticeTest, TheSecondGameKeepsSayingItDoesNotSaveUntilTheFirstHasQuit) {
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
    ui(*other).ShowMessageText("獲得\n草の種");
    EXPECT_EQ(messageLine(*other), "獲得\n草の種") << "game messages still show";
    EXPECT_EQ(noticeBox(*other), kInUse) << "and the box stays over them";
    ASSERT_TRUE(other->engine().press(Ui::kNoticeClose));
    EXPECT_EQ(noticeBox(*other), "") << "until the player closes it";
    EXPECT_EQ(menuLine(*other), kInUse) << "the menu still says it";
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
      EXPECT_EQ(messageLine(*other), kSavingAgain) << "good news passes on the message line";
      EXPECT_EQ(noticeBox(*other), "");
      EXPECT_EQ(menuLine(*other), "") << "nothing stands once it saves";
      EXPECT_TRUE(saveOnQuit(*other, &keptAs));
      EXPECT_TRUE(other->engine().prefs().saved()) << "the second game's world is saved";
      continue;
    }
    EXPECT_TRUE(has(second, "notice save-kept-aside"));
    EXPECT_EQ(noticeBox(*other), kKeptAside) << "a new cause opens the box again";
    EXPECT_EQ(menuLine(*other), kKeptAside) << "in the in-use notice's place";
    EXPECT_FALSE(saveOnQuit(*other, &keptAs));
    EXPECT_EQ(fs::path(keptAs).parent_path(), dir_);
    EXPECT_EQ(fs::path(keptAs).filename().string().rfind("prefs.json.other-copy-", 0), 0u);
    EXPECT_FALSE(readAll(keptAs).empty());
    other.reset();
    EXPECT_EQ(readAll(dir_ / "prefs.json"), stored) << "the newer save stays whole";
  }
}

// A full storage says what the player can do about it, where the game runs.
TEST_F(SaveNoticeTest, AFailedSaveIsShownInTheGameAndSoIsTheNextOneThatWorks) {
  for (const bool browser : {false, true}) {
    SCOPED_TRACE(browser ? "in a browser" : "on a desktop");
    fs::remove(dir_ / "prefs.json");
    auto io = std::make_shared<FaultyFileIo>();
    std::vector<std::string> events;
    auto game = start(
        events, std::make_unique<JsonFilePrefStore>((dir_ / "prefs.json").string(), storeLog_, io),
        browser);
    ASSERT_TRUE(game);
    io->arm(FaultyFileIo::Call::Rename, 1, ENOSPC);
    EXPECT_FALSE(saveOnQuit(*game)) << "the quit's save failed";
    game->frame(1.0 / 60);
    EXPECT_TRUE(has(events, "notice save-no-space"));
    const std::string told = noticeBox(*game);
    EXPECT_EQ(told.rfind("ゲームを保存できませんでした\n", 0), 0u) << told;
    for (const char* what : {browser ? "ブラウザの設定" : "不要なファイルを消して",
                             "空きを作ってください", "もう一度保存します"})
      EXPECT_NE(told.find(what), std::string::npos) << told << " lacks " << what;
    EXPECT_EQ(told.find(browser ? "不要なファイル" : "ブラウザ"), std::string::npos) << told;
    EXPECT_EQ(menuLine(*game), told);
    EXPECT_NE(messageLine(*game), told);
    EXPECT_FALSE(fs::exists(dir_ / "prefs.json"));
    for (int i = 0; i < 30; ++i) game->frame(1.0 / 60);  // play goes on
    EXPECT_EQ(std::count(events.begin(), events.end(), "notice save-no-space"), 1);
    EXPECT_EQ(noticeBox(*game), told);

    io->disarm();
    EXPECT_TRUE(saveOnQuit(*game));  // the same world as the failed save: written all the same
    game->frame(1.0 / 60);
    EXPECT_TRUE(has(events, "notice save-works-again"));
    EXPECT_EQ(messageLine(*game), kSavingAgain);
    EXPECT_EQ(noticeBox(*game), "") << "the box told of what is resolved";
    EXPECT_EQ(menuLine(*game), "");
    EXPECT_TRUE(fs::exists(dir_ / "prefs.json"));
  }
}

// The player closes the box with its button (a tap or a click lands there), Esc or Enter; Esc
// then opens the menu again, as it always does. None of them removes the notice from the menu.
TEST_F(SaveNoticeTest, ThePlayerClosesTheBoxByButtonEscOrEnter) {
  struct Way {
    const char* name;
    void (*close)(Input&);
  };
  const Way ways[] = {
      {"its button", [](Input& in) { in.pressed.push_back(Ui::kNoticeClose); }},
      {"Esc", [](Input& in) { in.menuToggle = true; }},
      {"Enter", [](Input& in) { in.confirm = true; }},
  };
  std::vector<std::string> first, second;
  auto game = start(first);
  ASSERT_TRUE(game);
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    auto other = start(second);
    ASSERT_TRUE(other);
    PlayerControl control;
    auto frame = [&] {
      control.apply(*other);
      other->frame(1.0 / 60);
    };
    frame();
    ASSERT_EQ(noticeBox(*other), kInUse);
    way.close(other->engine().input);
    frame();
    EXPECT_EQ(noticeBox(*other), "");
    EXPECT_FALSE(menuOpen(other->outside())) << "closing the box opens nothing";
    other->engine().input.menuToggle = true;
    frame();
    EXPECT_TRUE(menuOpen(other->outside())) << "Esc with no box opens the menu";
    EXPECT_EQ(menuLine(*other), kInUse);
  }
}

// A new game in the second copy is still not saved: the new interface goes on saying so.
TEST_F(SaveNoticeTest, ANewGameKeepsWhatStillStands) {
  std::vector<std::string> first, second;
  auto game = start(first);
  ASSERT_TRUE(game);
  auto other = start(second);
  ASSERT_TRUE(other);
  other->frame(1.0 / 60);
  ASSERT_EQ(menuLine(*other), kInUse);
  ASSERT_TRUE(other->engine().press("Btmメニュー"));
  other->engine().requestNewGame();
  other->frame(1.0 / 60);
  ASSERT_TRUE(has(second, "new game"));
  EXPECT_EQ(menuLine(*other), kInUse);
}

}  // namespace
}  // namespace tavuli
